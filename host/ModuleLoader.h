#pragma once
#include <QString>

// The station module, loaded at run time from the host's own folder.
class ModuleLoader {
public:
    using DBSyncFn = void (*)(void *, void *, void *);
    using AbrirFn = void (*)(void *, bool);
    using LibExitFn = void (*)();
    using PesquisaFn = int (*)(void *, const char *, int, char *, int);

    ~ModuleLoader();
    bool load(const QString &pasta, QString *erro);
    void unload();

    DBSyncFn DBSync = nullptr;
    AbrirFn Ex_F_ProducaoAutomatizada = nullptr;
    LibExitFn LibExit = nullptr;
    // Optional: a module without the lookup export still loads.
    PesquisaFn Ex_PesquisaGlobal5 = nullptr;

    static constexpr const char *kNomeArquivo = "liborvex_producao.so";

private:
    void *m_lib = nullptr;
};
