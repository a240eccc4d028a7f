// Every control and dialog of the library draws its Japanese captions with real glyphs: no
// character of a caption falls back to the missing-glyph box, and each grab shows something.
#include "library/ui/control_gallery.h"

#include "library/host/scripted_host.h"
#include "library/settings/settings_backend.h"
#include "library/ui/grid_ctrl.h"
#include "library/ui/grid_ex_ctrl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QGlyphRun>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace kx {
namespace {

// Glyph 0 is the missing-glyph box in every font; font fallback included.
bool drawsWithRealGlyphs(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun &run : layout.glyphRuns())
        for (quint32 glyph : run.glyphIndexes())
            if (glyph == 0)
                return false;
    return true;
}

bool hasJapanese(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x3000)
            return true;
    return false;
}

// The captions a person reads on a widget and its children.
QList<QPair<QString, QFont>> captionsOf(QWidget *w)
{
    QList<QPair<QString, QFont>> out{{w->windowTitle(), w->font()}};
    for (QLabel *l : w->findChildren<QLabel *>())
        out.append({l->text(), l->font()});
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
        out.append({b->text(), b->font()});
    for (QGroupBox *g : w->findChildren<QGroupBox *>())
        out.append({g->title(), g->font()});
    for (QTabWidget *t : w->findChildren<QTabWidget *>())
        for (int i = 0; i < t->count(); ++i)
            out.append({t->tabText(i), t->font()});
    for (QHeaderView *h : w->findChildren<QHeaderView *>())
        if (h->orientation() == Qt::Horizontal && h->model())
            for (int i = 0; i < h->count(); ++i)
                out.append({h->model()->headerData(i, Qt::Horizontal).toString(), h->font()});
    return out;
}

class ControlCaptions : public ::testing::Test
{
protected:
    void check(QWidget *w, int &japanese)
    {
        w->show();
        QApplication::processEvents();
        const QImage image = w->grab().toImage();
        ASSERT_FALSE(image.isNull()) << w->metaObject()->className();
        EXPECT_GT(image.width(), 50);
        for (const auto &[text, font] : captionsOf(w)) {
            if (!hasJapanese(text))
                continue;
            ++japanese;
            EXPECT_TRUE(drawsWithRealGlyphs(text, font))
                << w->metaObject()->className() << ": " << text.toStdString();
        }
        w->hide();
    }

    ScriptedHost host;
    HostScope hostScope{host};
    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
};

TEST_F(ControlCaptions, GalleryAndEveryDialogShowReadableJapanese)
{
    ControlGallery gallery;
    int japanese = 0;
    check(&gallery, japanese);
    check(gallery.grid(), japanese);
    check(gallery.gridEx(), japanese);
    for (QDialog *d : gallery.makeDialogs(&gallery)) {
        check(d, japanese);
        delete d;
    }
    // The gallery's fields, grids and all five dialogs have Japanese captions to look at.
    EXPECT_GT(japanese, 30);
}

TEST(MissingGlyphCheck, NoticesACharacterNoFontHas)
{
    // A private-use character that no installed font draws.
    EXPECT_FALSE(drawsWithRealGlyphs(QString(QChar(0xE000)), QFont()));
    EXPECT_TRUE(drawsWithRealGlyphs(QString::fromUtf8("弾性係数"), QFont()));
}

} // namespace
} // namespace kx
