#include "Modulo.h"

#include "Excecao.h"
#include "FormatoLocal.h"
#include "ConfiguracaoLocal.h"
#include "Rotinas.h"
#include "TDataModule_Library.h"
#include "TF_Erro.h"
#include "TF_PesquisaGlobal.h"
#include "Idiomas.h"
#include "TF_PesquisaGlobal2.h"
#include "TF_PesquisaGlobal5.h"
#include "TF_PesquisaGlobal5Report.h"
#include "ManipuladorExcecoes.h"
#include "TGeraEtiquetaTesteira.h"
#include "TF_ProducaoAutomatizada.h"
#include "TQuery.h"
#include "TThreadLeitura.h"
#include "ThreadEquipamento.h"

#include <QApplication>
#include <QHostInfo>
#include <QMessageBox>
#include <dlfcn.h>
#include <mutex>

TF_PesquisaGlobal *F_PesquisaGlobal = nullptr;
TF_PesquisaGlobal2 *F_PesquisaGlobal2 = nullptr;
TF_PesquisaGlobal5 *F_PesquisaGlobal5 = nullptr;
TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report = nullptr;
TF_Erro *F_Erro = nullptr;

namespace {
// A host that is not a Qt program gets an application object owned by the module.
QApplication *g_aplicacaoPropria = nullptr;
int g_argc = 1;
char g_nomePrograma[] = "orvex-station";
char *g_argv[] = {g_nomePrograma, nullptr};

// How long unloading waits for labels still printing.
constexpr int kEsperaEtiquetasMs = 10000;
// How long unloading waits for the equipment sockets' thread.
constexpr int kEsperaEquipamentosMs = 5000;

// A host name looked up by any link (controller, supplier's server, printer, PLC) leaves the
// network library's lookup cache behind, and Qt ends that cache only when the host's
// application object is destroyed, calling into the network library. Unloading the module
// would unload that library with it when the host does not use it, and the host's exit would
// then jump into unmapped code. The library stays loaded until the process ends.
void manterBibliotecaRedeCarregada()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&QHostInfo::localHostName), &info) == 0 || !info.dli_fname) {
        qWarning("orvex: biblioteca de rede não encontrada para mantê-la carregada");
        return;
    }
    // The handle is kept on purpose: the library is never closed again.
    if (!dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
        qWarning("orvex: não foi possível manter %s carregada: %s", info.dli_fname, dlerror());
}

template <typename T>
void liberar(T *&referencia)
{
    T *objeto = referencia;
    referencia = nullptr;
    delete objeto;
}
}

namespace Modulo {

void iniciar()
{
    if (!QCoreApplication::instance())
        g_aplicacaoPropria = new QApplication(g_argc, g_argv);
    F_PesquisaGlobal = new TF_PesquisaGlobal();
    F_PesquisaGlobal2 = new TF_PesquisaGlobal2();
    F_PesquisaGlobal5 = new TF_PesquisaGlobal5();
    F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report();
    F_Erro = new TF_Erro();
    DataModule_Library = new TDataModule_Library();
    FormatoLocal::atual().formatoDataCurta = QStringLiteral("dd/mm/yyyy");
    ConfiguracaoLocal::aplicarFormatos();
    if (const QString problema = ConfiguracaoLocal::problemaArquivo(); !problema.isEmpty())
        qWarning("orvex: %s", qUtf8Printable(problema));
}

namespace {
QStringList lerParametrosSessao()
{
    QStringList linhas;
    TQuery q;
    q.SQL << QStringLiteral("select * from orvex.orvex_session where name like '*BDE*%' order by n_value");
    q.Open();
    for (; !q.Eof(); q.Next()) {
        QString nome = q.FieldByName(QStringLiteral("name")).AsString();
        nome.remove(QStringLiteral("*BDE*"));
        linhas << nome + QLatin1Char('=') + q.FieldByName(QStringLiteral("c_value")).AsString();
    }
    TQuery apagar;
    apagar.SQL << QStringLiteral("delete from orvex.orvex_session where name like '*BDE*%'");
    apagar.ExecSQL();
    return linhas;
}
}

void DBSync(void *handle)
{
    instalarManipuladorExcecoes([](const QString &mensagem) {
        if (F_Erro)
            F_Erro->Translate(mensagem);
    });
    TDatabase &banco = DataModule_Library->Database1;
    banco.Close();
    banco.Adopt(handle);
    const QStringList parametros = lerParametrosSessao();
    banco.Release();
    banco.SetParams(parametros);
    banco.Adopt(handle);
    const int idioma = FormatoLocal::StrToIntDef(banco.ParamValue(QStringLiteral("LANGUAGE")), 1);
    DataModule_Library->siLangDispatcher_Main.ActiveLanguage = (idioma >= 1 && idioma <= 3) ? idioma : 1;
    Idiomas::aplicar(DataModule_Library->siLangDispatcher_Main.ActiveLanguage);
    // The plant's component texts go on answering before the language's own.
    DataModule_Library->cxLocalizer.instalarNaFrente();
}

void abrirProducaoAutomatizada(bool modal)
{
    auto *janela = new TF_ProducaoAutomatizada();
    F_ProducaoAutomatizada = janela;
    if (!modal) {
        janela->setAttribute(Qt::WA_DeleteOnClose);
        janela->show();
        return;
    }
    try {
        const double servidor = RetornaDataServidor().dias();
        const double local = TDateTime::agora().dias();
        if (servidor - 0.125 > local || servidor + 0.125 < local)
            QMessageBox::warning(nullptr, QCoreApplication::translate("Modulo", "Aviso"),
                                 QCoreApplication::translate("Modulo", kAvisoRelogio));
        else
            janela->exec();
    } catch (...) {
        delete janela;
        throw;
    }
    delete janela;
}

QVariant pesquisar(const QString &sql, int campoResultado)
{
    if (!F_PesquisaGlobal5)
        throw Excecao(QStringLiteral("Módulo não iniciado"));
    QVariant resultado;
    // The search starts on the column the caller wants back.
    return F_PesquisaGlobal5->Open(sql, campoResultado, resultado, QString(), true, 1, campoResultado);
}

void finalizar()
{
    // A station left open (non-modal) ends its reading threads in its destructor, within its
    // time limit.
    liberar(F_ProducaoAutomatizada);
    // The equipment sockets' thread runs the module's code: it ends before the module goes,
    // and connections still sending their last bytes end with it.
    ThreadEquipamento::encerrar(kEsperaEquipamentosMs);
    // A label still printing uses the session and the module's code: it ends before either goes.
    const bool etiquetasTerminadas = TGeraEtiquetaTesteira::AguardarTodas(kEsperaEtiquetasMs);
    if (!etiquetasTerminadas)
        qWarning("Etiquetas ainda em impressão ao descarregar o módulo");
    const bool leituraTerminada = !ThreadLeituraAtual || ThreadLeituraAtual->isFinished();
    if (!leituraTerminada)
        qWarning("Thread de leitura ainda ativa ao descarregar o módulo");
    liberar(F_PesquisaGlobal);
    liberar(F_PesquisaGlobal2);
    liberar(F_PesquisaGlobal5);
    liberar(F_PesquisaGlobal5Report);
    liberar(F_Erro);
    // The session is not freed under a thread that still runs statements on it.
    if (etiquetasTerminadas && leituraTerminada)
        liberar(DataModule_Library);
    else
        DataModule_Library = nullptr;
    ManipuladorExcecoes::instalar(nullptr);
    Idiomas::restaurar();
    liberar(g_aplicacaoPropria);
    if (QCoreApplication::instance())
        manterBibliotecaRedeCarregada();
}

void instalarManipuladorExcecoes(std::function<void(const QString &)> m)
{
    ManipuladorExcecoes::instalar(std::move(m));
}

void executarProtegido(const std::function<void()> &evento)
{
    ManipuladorExcecoes::executarProtegido(evento);
}

} // namespace Modulo
