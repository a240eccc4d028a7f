#include "library/ui/tool_tips.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace kx::ui {

namespace {

constexpr const char *kHidden = "kxToolTipsHidden";

// Eats the tip events of a bar whose tips are off, and of its children.
class TipFilter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() != QEvent::ToolTip)
            return false;
        for (QObject *o = watched; o; o = o->parent())
            if (o->property(kHidden).toBool())
                return true;
        return false;
    }
};

// One filter serves every bar, of this application object and of any later one.
TipFilter *theFilter()
{
    static TipFilter filter;
    return &filter;
}

} // namespace

void setToolTipsShown(QWidget *bar, bool shown)
{
    TipFilter *filter = theFilter();
    bar->setProperty(kHidden, !shown);
    // Buttons added since the last call are filtered too; installing twice moves a filter to
    // the front, which is harmless.
    bar->installEventFilter(filter);
    for (QWidget *w : bar->findChildren<QWidget *>())
        w->installEventFilter(filter);
}

bool toolTipsShown(const QWidget *bar)
{
    return !bar->property(kHidden).toBool();
}

} // namespace kx::ui
