/*
 * Switches the application's translations and default locale to a numbered language, and can undo
 * it. aplicar drops the translators in place, sets the locale, then loads Qt's texts and, where
 * there is a suffix, the module's. The state sits in one static object that owns the translators
 * and remembers the earlier locale until restaurar puts it back.
 */
#include "Idiomas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <dlfcn.h>
#include <memory>
#include <optional>

namespace {

struct Instalados {
    std::unique_ptr<QTranslator> modulo;
    std::unique_ptr<QTranslator> qt;
    // The host's locale before the module changed it, given back on restaurar().
    std::optional<QLocale> localeAnterior;
    int idioma = 1; // the one last applied
};

// Touched only on the window thread (DBSync, LibExit).
Instalados &instalados()
{
    static Instalados i;
    return i;
}

struct Idioma {
    const char *sufixo;    // of the module's .qm, empty for the code's own texts
    const char *qt;        // Qt's base translation
    QLocale::Language lingua;
    QLocale::Territory territorio;
};

// Any index other than 2 or 3, such as 0 or 7, gives Brazilian Portuguese.
Idioma idiomaDe(int indice)
{
    switch (indice) {
    case 2:
        return {"es", "qtbase_es", QLocale::Spanish, QLocale::AnyTerritory};
    case 3:
        return {"en", "qtbase_en", QLocale::English, QLocale::UnitedStates};
    default:
        return {"", "qtbase_pt_BR", QLocale::Portuguese, QLocale::Brazil};
    }
}

void remover()
{
    Instalados &i = instalados();
    for (std::unique_ptr<QTranslator> *t : {&i.modulo, &i.qt}) {
        if (*t)
            QCoreApplication::removeTranslator(t->get());
        t->reset();
    }
}

// Returns null when loading fails. Otherwise the caller must keep the pointer, since Qt does not
// take ownership and destroying a translator uninstalls it.
std::unique_ptr<QTranslator> carregar(const QString &nome, const QString &pasta)
{
    auto tradutor = std::make_unique<QTranslator>();
    if (!tradutor->load(nome, pasta)) {
        qWarning("Tradução %s não encontrada em %s; os textos ficam em português", qPrintable(nome),
                 qPrintable(pasta));
        return nullptr;
    }
    QCoreApplication::installTranslator(tradutor.get());
    return tradutor;
}

} // namespace

namespace Idiomas {

QString pastaTraducoes()
{
    // The module's own file, wherever the host loaded it from.
    Dl_info info{};
    // Looks up this function's own address to find the binary that contains it; the application's
    // folder is the fallback.
    if (dladdr(reinterpret_cast<const void *>(&pastaTraducoes), &info) == 0 || !info.dli_fname)
        return QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
    return QFileInfo(QFile::decodeName(info.dli_fname)).canonicalPath() + QStringLiteral("/translations");
}

void aplicar(int indice)
{
    remover();
    const Idioma idioma = idiomaDe(indice);
    Instalados &i = instalados();
    // Saved only the first time: on a second aplicar the default is already the module's own
    // locale.
    if (!i.localeAnterior)
        i.localeAnterior = QLocale();
    // Must come before the next line, because localeAtivo reads this field.
    i.idioma = indice;
    QLocale::setDefault(localeAtivo());
    i.qt = carregar(QString::fromLatin1(idioma.qt), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Installed after Qt's, so it is searched first, as Qt tries the latest translator first.
    if (*idioma.sufixo)
        i.modulo = carregar(QStringLiteral("orvex_") + QLatin1String(idioma.sufixo), pastaTraducoes());
}

QLocale localeAtivo()
{
    const Idioma idioma = idiomaDe(instalados().idioma);
    return QLocale(idioma.lingua, idioma.territorio);
}

void restaurar()
{
    remover();
    Instalados &i = instalados();
    i.idioma = 1;
    // Without an earlier aplicar there is nothing saved, and the default locale stays untouched.
    if (i.localeAnterior)
        QLocale::setDefault(*i.localeAnterior);
    // Emptied so that the next aplicar records the host's locale anew.
    i.localeAnterior.reset();
}

} // namespace Idiomas
