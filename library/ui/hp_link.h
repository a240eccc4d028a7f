#pragma once
// CHpLink: a label that shows a web address as a link (blue, purple once visited, underlined)
// with a hand cursor and opens it in the browser when clicked. Only web addresses (http, https)
// are opened: a link never starts a program or opens a local file.

#include <QLabel>
#include <QUrl>

#include <functional>

namespace kx::ui {

class CHpLink : public QLabel
{
    Q_OBJECT
public:
    explicit CHpLink(QWidget *parent = nullptr);

    // The link target; an empty text leaves the target as it was.
    void SetLink(const QString &target);
    QString link() const { return m_target; }
    bool visited() const { return m_visited; }
    // Whether a target may be opened (a web address).
    static bool opensTarget(const QString &target);

protected:
    void mousePressEvent(QMouseEvent *e) override;

private:
    void restyle();
    QString m_target;
    bool m_visited = false;
};

} // namespace kx::ui
