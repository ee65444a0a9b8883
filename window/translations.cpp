#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>

// The compiled translations are resources of this static library, which nothing else refers
// to: their registration must be called in, outside any namespace.
static void InitTranslationResources() { Q_INIT_RESOURCE(vantorel_translations); }

namespace vantorel {

namespace {

// A translator owned by the application, so that it outlives every window; none if the
// file is not there.
QTranslator* Install(const QLocale& language, const QString& name, const QString& folder) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(language, name, QStringLiteral("_"), folder)) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

}  // namespace

QString LoadTranslations() {
    InitTranslationResources();
    // One language at a time, in the user's order: QTranslator's own search over the whole
    // list would pass over a preferred English, which has no file, for a later language.
    for (const QString& name : QLocale::system().uiLanguages()) {
        const QLocale language(name);
        if (language.language() == QLocale::English || language.language() == QLocale::C) break;
        QTranslator* ours =
            Install(language, QStringLiteral("vantorel"), QStringLiteral(":/translations"));
        if (ours == nullptr) continue;
        // Qt's dialogs in the same language; without Qt's file they keep Qt's English.
        Install(language, QStringLiteral("qtbase"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        return ours->language();
    }
    return QString();
}

}  // namespace vantorel
