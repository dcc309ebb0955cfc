/*
 * Opens the station module with dlopen and fills the function pointers from its exports; they are
 * valid until unload() or destruction.
 */
#include "ModuleLoader.h"

#include <dlfcn.h>

ModuleLoader::~ModuleLoader()
{
    unload();
}

bool ModuleLoader::load(const QString &pasta, QString *erro)
{
    const QByteArray caminho = (pasta + QLatin1Char('/') + QLatin1String(kNomeArquivo)).toLocal8Bit();
    // RTLD_NOW resolves the module's functions here, so a missing symbol fails the load and not a
    // later call.
    m_lib = dlopen(caminho.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_lib) {
        *erro = QStringLiteral("cannot load the station module: %1").arg(QString::fromLocal8Bit(dlerror()));
        return false;
    }
    DBSync = reinterpret_cast<DBSyncFn>(dlsym(m_lib, "DBSync"));
    Ex_F_ProducaoAutomatizada = reinterpret_cast<AbrirFn>(dlsym(m_lib, "Ex_F_ProducaoAutomatizada"));
    LibExit = reinterpret_cast<LibExitFn>(dlsym(m_lib, "LibExit"));
    Ex_PesquisaGlobal5 = reinterpret_cast<PesquisaFn>(dlsym(m_lib, "Ex_PesquisaGlobal5"));
    if (!DBSync || !Ex_F_ProducaoAutomatizada || !LibExit) {
        *erro = QStringLiteral("the station module %1 lacks its exports").arg(QString::fromLocal8Bit(caminho));
        unload();
        return false;
    }
    return true;
}

void ModuleLoader::unload()
{
    if (m_lib)
        dlclose(m_lib);
    // Cleared so that a second unload(), as from the destructor, does nothing, and no pointer into
    // the closed module remains.
    m_lib = nullptr;
    DBSync = nullptr;
    Ex_F_ProducaoAutomatizada = nullptr;
    LibExit = nullptr;
    Ex_PesquisaGlobal5 = nullptr;
}
