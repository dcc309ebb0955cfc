// orvex-host: plays the ERP program that loads the station module. It logs in, writes its
// session parameters, loads the module from its own folder, hands it the open session and
// opens the station, exactly as the ERP does; the automation options drive the window as a
// person would, by the names of its controls.
#include "DialogDriver.h"
#include "HostOptions.h"
#include "HostSession.h"
#include "ModuleLoader.h"
#include "StationDriver.h"

#include <QApplication>
#include <cstdio>

namespace {

// The lookup dialog on the statement instead of the station; prints the chosen value.
int pesquisar(ModuleLoader &modulo, const HostOptions &opcoes, StationDriver &driver)
{
    if (!modulo.Ex_PesquisaGlobal5) {
        std::fprintf(stderr, "orvex-host: the module has no lookup dialog\n");
        return 1;
    }
    std::printf("orvex-host: opening the lookup dialog (TF_PesquisaGlobal5)\n");
    std::fflush(stdout);
    if (opcoes.quitAfterMs > 0)
        driver.arm();
    QByteArray valor(4096, '\0');
    const int situacao = modulo.Ex_PesquisaGlobal5(nullptr, opcoes.pesquisa.toUtf8().constData(), opcoes.pesquisaColuna,
                                                   valor.data(), int(valor.size()));
    if (situacao == 1)
        std::printf("pesquisa: %s\n", valor.constData());
    else if (situacao == 0)
        std::printf("pesquisa: cancelada\n");
    else
        std::printf("pesquisa: falhou\n");
    std::fflush(stdout);
    return situacao < 0 ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Options first, so that --ajuda and a wrong option answer without a display.
    HostOptions opcoes;
    QString erro;
    if (!opcoes.parse(HostOptions::arguments(argc, argv), &erro)) {
        std::fprintf(stderr, "orvex-host: %s\n", qPrintable(erro));
        return 1;
    }
    if (opcoes.ajuda) {
        std::fputs(qPrintable(HostOptions::usage()), stdout);
        return 0;
    }
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    HostSession sessao;
    if (!sessao.connect(opcoes, &erro) || !sessao.writeSessionParameters(opcoes, &erro)) {
        std::fprintf(stderr, "orvex-host: %s\n", qPrintable(erro));
        return 1;
    }
    ModuleLoader modulo;
    if (!modulo.load(QCoreApplication::applicationDirPath(), &erro)) {
        std::fprintf(stderr, "orvex-host: %s\n", qPrintable(erro));
        return 1;
    }
    StationDriver driver(opcoes);
    DialogDriver dialogos(opcoes);
    int status = 0;
    auto relatar = [](const char *texto) {
        std::printf("orvex-host: %s\n", texto);
        std::fflush(stdout);
    };
    try {
        relatar("module loaded; handing it the session (DBSync)");
        modulo.DBSync(nullptr, sessao.handle(), nullptr);
        dialogos.arm();
        if (!opcoes.pesquisa.isEmpty()) {
            status = pesquisar(modulo, opcoes, driver);
            modulo.LibExit();
            modulo.unload();
            return status != 0 ? status : dialogos.status();
        }
        driver.arm();
        relatar(opcoes.nonModal ? "opening the station (non-modal)" : "opening the station (modal)");
        modulo.Ex_F_ProducaoAutomatizada(nullptr, !opcoes.nonModal);
        if (opcoes.nonModal)
            status = driver.runUntilClosed(app);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "orvex-host: %s\n", e.what());
        status = 1;
    }
    relatar("station closed; LibExit");
    modulo.LibExit();
    modulo.unload();
    if (status == 0)
        status = dialogos.status();
    return status != 0 ? status : driver.status();
}
