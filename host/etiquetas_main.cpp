// orvex-etiquetas: plays the ERP screens that ask the label thread for labels (a reprint tool,
// a manual packing screen). Reads a JSON array of requests, runs each one to its end on the
// ERP session and prints what the operator would have seen and what the request returned.
//   orvex-etiquetas [--conexao STR] [--empresa N] FILE.json
// Each element: {"descricao": "...", "pedido": {field: value, ...}} (see PedidoEtiquetaJson.h).
#include "HostOptions.h"
#include "HostSession.h"
#include "LinhaComando.h"
#include "PedidoEtiquetaJson.h"
#include "TDatabase.h"
#include "TF_MensagemPadrao.h"
#include "TGeraEtiquetaTesteira.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>
#include <climits>

namespace {

// Longest wait in milliseconds, used for each request and once more for the final wait.
const int kPrazoMs = 60000;

// One stream serves the whole report, so its parts keep their order. Its lines end with Qt::endl,
// which also flushes them.
QTextStream &saida()
{
    static QTextStream s(stdout);
    return s;
}

QString uso()
{
    return QStringLiteral(
        "usage: orvex-etiquetas [--conexao STR] [--empresa N] FILE.json\n"
        "Runs each label request of FILE.json (a JSON array) on the ERP session and prints what\n"
        "the operator would have seen and what the request returned. Older spellings still\n"
        "accepted: --conninfo, --company, --help.\n"
        "Exit status: 0 all requests ran, 1 bad options, no connection or a request failed,\n"
        "2 FILE.json unreadable.\n");
}

// When help is asked for it returns true with arquivo still empty, so the caller must test
// opcoes.ajuda before using the file name.
bool lerArgumentos(const QStringList &args, HostOptions &opcoes, QString &arquivo, QString *erro)
{
    LinhaComando linha(uso());
    linha.comValor(QStringLiteral("conexao"));
    linha.comValor(QStringLiteral("empresa"));
    if (!linha.interpretar(args, erro, true))
        return false;
    opcoes.ajuda = linha.ajuda();
    if (opcoes.ajuda)
        return true;
    linha.texto(QStringLiteral("conexao"), opcoes.conninfo);
    if (!linha.inteiro(QStringLiteral("empresa"), INT_MIN, INT_MAX, opcoes.company, erro))
        return false;
    // Exactly one free argument is accepted; none, or two, fail with the usage text attached.
    if (linha.avulsos().size() != 1) {
        *erro = QStringLiteral("give one FILE.json\n%1").arg(uso());
        return false;
    }
    arquivo = linha.avulsos().first();
    return true;
}

QString sim(bool valor)
{
    return valor ? QStringLiteral("sim") : QStringLiteral("não");
}

// An interrupted request still prints its counts, for example "etiquetas 2 de 5", with the error
// message added at the end of the same line. A lot id that was never set shows as "-".
void relatar(const EstadoEtiqueta &estado)
{
    const ResultadoEtiqueta &r = estado.resultado();
    saida() << "   resultado: etiquetas " << r.iteracaoEtiquetas << " de " << r.qtdEtiquetas << ", aceita "
            << sim(r.retornoValidacaoTesteira) << ", caixa " << r.numeroCaixa << ", id_lote_entrada "
            << (r.idLoteEntradaGerado.isValid() ? r.idLoteEntradaGerado.toString() : QStringLiteral("-"));
    if (estado.erro())
        saida() << ", interrompido: " << estado.mensagemErro();
    saida() << Qt::endl;
}

// True when the request could be read and ended within kPrazoMs, whatever result it reports.
bool executar(const QJsonObject &item)
{
    saida() << "== " << item.value(QStringLiteral("descricao")).toString() << Qt::endl;
    TEtiqueta pedido;
    pedido.dataBaseName = QStringLiteral("data_base");
    QString erro;
    // A missing "pedido", or one that is not an object, arrives here as an empty object, because
    // toObject gives that as its default.
    if (!LerPedidoEtiqueta(item.value(QStringLiteral("pedido")).toObject(), pedido, &erro)) {
        saida() << "   pedido inválido: " << erro << Qt::endl;
        return false;
    }
    const auto estado = TGeraEtiquetaTesteira::CriarEtq(pedido, false);
    // Waiting here before the next request starts keeps the messages of each one under its own
    // heading, as long as it ends in time.
    if (!estado->AguardarTermino(kPrazoMs)) {
        saida() << "   o pedido não terminou em " << kPrazoMs / 1000 << " s" << Qt::endl;
        return false;
    }
    relatar(*estado);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Options first, so that --ajuda and a wrong option answer without a display.
    HostOptions opcoes;
    QString arquivo;
    QString erro;
    if (!lerArgumentos(HostOptions::arguments(argc, argv), opcoes, arquivo, &erro)) {
        QTextStream(stderr) << "orvex-etiquetas: " << erro << "\n";
        return 1;
    }
    if (opcoes.ajuda) {
        QTextStream(stdout) << uso();
        return 0;
    }
    QApplication app(argc, argv);
    QFile f(arquivo);
    QJsonParseError falhaJson;
    const QJsonDocument doc = f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll(), &falhaJson)
                                                          : QJsonDocument();
    // A file that cannot be opened, text that does not parse and JSON whose top level is not an
    // array all end here. An empty array passes, runs nothing and exits with 0.
    if (!doc.isArray()) {
        QTextStream(stderr) << "orvex-etiquetas: " << arquivo << ": not a JSON array of requests ("
                            << (f.isOpen() ? falhaJson.errorString() : f.errorString()) << ")\n";
        return 2;
    }
    HostSession sessao;
    if (!sessao.connect(opcoes, &erro)) {
        QTextStream(stderr) << "orvex-etiquetas: " << erro << "\n";
        return 1;
    }
    TDatabase banco(QStringLiteral("Data_Base"));
    // The handle is adopted before the first request and released after the last wait, so it stays
    // in place while requests are being waited for.
    banco.Adopt(sessao.handle());
    // The operator's dialogs become lines of the report.
    MensagemPadraoTeste::substituir([](const MensagemPadrao &m) {
        // Carriage returns inside a message become " / ", so "A\rB" prints as "A / B" and stays
        // one line of the report.
        saida() << "   mensagem (" << m.tamanhoFonte << (m.somErro ? ", som de erro" : "") << "): "
                << QString(m.texto).replace(QLatin1Char('\r'), QStringLiteral(" / ")) << Qt::endl;
    });
    // executar stands on the left of the &&, so the remaining requests still run after a failure,
    // and one failure is enough to keep ok false.
    bool ok = true;
    for (const QJsonValue &item : doc.array())
        ok = executar(item.toObject()) && ok;
    // A request that passed its own deadline may still be running and showing messages. This wait
    // therefore comes before the message handler is removed and the session handle released.
    TGeraEtiquetaTesteira::AguardarTodas(kPrazoMs);
    MensagemPadraoTeste::substituir({});
    banco.Release();
    return ok ? 0 : 1;
}
