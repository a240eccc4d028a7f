#include "library/ui/app_init.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <clocale>

namespace kx::ui {

void useClassicNumbers()
{
    std::setlocale(LC_NUMERIC, "C");
}

bool useJapaneseQtTexts()
{
    static QPointer<QTranslator> installed;
    if (installed)
        return true;
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_ja"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

void initApplication()
{
    useClassicNumbers();
    useJapaneseQtTexts();
}

} // namespace kx::ui
