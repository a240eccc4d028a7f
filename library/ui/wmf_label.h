#pragma once
// CWMFlabel: a label that shows a picture of the library's or the program's resources
// (":/pictures/NAME.svg"), the pictures dialogs carry beside their fields. A picture with its own
// view box fills the label (stretched both ways); one without is drawn at its own size from the
// top-left corner. With a sunken frame the picture sits inside it.

#include <QFrame>

#include <memory>

class QSvgRenderer;

namespace kx::ui {

class CWMFlabel : public QFrame
{
    Q_OBJECT
public:
    explicit CWMFlabel(QWidget *parent = nullptr);
    ~CWMFlabel() override;

    // False, the label left empty, when there is no such picture.
    bool LoadMetafile(const QString &name);
    // The same from SVG text (pictures built by the program).
    bool loadPicture(const QByteArray &svg);
    bool hasPicture() const { return m_picture != nullptr; }
    bool scalesToFit() const { return m_scaled; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    std::unique_ptr<QSvgRenderer> m_picture;
    bool m_scaled = false;
};

} // namespace kx::ui
