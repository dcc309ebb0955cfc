// orvex-etiquetas: plays the ERP screens that ask the label thread for labels (a reprint tool,
// a manual packing screen). Reads a JSON array of requests, runs each one to its end on the
// ERP session and prints what the operator would have seen and what the request returned.
//   orvex-etiquetas [--conninfo STR] [--company N] FILE.json
// Each element: {"descricao": "...", "pedido": {field: value, ...}} (see PedidoEtiquetaJson.h).
#include "HostOptions.h"
#include "HostSession.h"
#include "PedidoEtiquetaJson.h"
#include "TDatabase.h"
#include "TF_MensagemPadrao.h"
#include "TGeraEtiquetaTesteira.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

namespace {

const int kPrazoMs = 60000;

QTextStream &saida()
{
    static QTextStream s(stdout);
    return s;
}

bool lerArgumentos(const QStringList &args, HostOptions &opcoes, QString &arquivo)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--conninfo") && i + 1 < args.size())
            opcoes.conninfo = args[++i];
        else if (a == QLatin1String("--company") && i + 1 < args.size())
            opcoes.company = args[++i].toInt();
        else if (arquivo.isEmpty() && !a.startsWith(QLatin1String("--")))
            arquivo = a;
        else
            return false;
    }
    return !arquivo.isEmpty();
}

QString sim(bool valor)
{
    return valor ? QStringLiteral("sim") : QStringLiteral("não");
}

void relatar(const EstadoEtiqueta &estado)
{
    const TEtiqueta &r = estado.resultado();
    saida() << "   resultado: etiquetas " << r.iteracaoEtiquetas << " de " << r.qtdEtiquetas << ", aceita "
            << sim(r.retornoValidacaoTesteira) << ", caixa " << r.numeroCaixa << ", id_lote_entrada "
            << (r.idLoteEntradaGerado.isValid() ? r.idLoteEntradaGerado.toString() : QStringLiteral("-"));
    if (estado.erro())
        saida() << ", interrompido: " << estado.mensagemErro();
    saida() << Qt::endl;
}

bool executar(const QJsonObject &item)
{
    saida() << "== " << item.value(QStringLiteral("descricao")).toString() << Qt::endl;
    TEtiqueta pedido;
    pedido.dataBaseName = QStringLiteral("data_base");
    QString erro;
    if (!LerPedidoEtiqueta(item.value(QStringLiteral("pedido")).toObject(), pedido, &erro)) {
        saida() << "   pedido inválido: " << erro << Qt::endl;
        return false;
    }
    const auto estado = TGeraEtiquetaTesteira::CriarEtq(pedido, false);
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
    QApplication app(argc, argv);
    HostOptions opcoes;
    QString arquivo;
    if (!lerArgumentos(app.arguments(), opcoes, arquivo)) {
        QTextStream(stderr) << "usage: orvex-etiquetas [--conninfo STR] [--company N] FILE.json\n";
        return 2;
    }
    QFile f(arquivo);
    QJsonParseError falhaJson;
    const QJsonDocument doc = f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll(), &falhaJson)
                                                          : QJsonDocument();
    if (!doc.isArray()) {
        QTextStream(stderr) << "orvex-etiquetas: " << arquivo << ": not a JSON array of requests ("
                            << (f.isOpen() ? falhaJson.errorString() : f.errorString()) << ")\n";
        return 2;
    }
    HostSession sessao;
    QString erro;
    if (!sessao.connect(opcoes, &erro)) {
        QTextStream(stderr) << "orvex-etiquetas: " << erro << "\n";
        return 1;
    }
    TDatabase banco(QStringLiteral("Data_Base"));
    banco.Adopt(sessao.handle());
    // The operator's dialogs become lines of the report.
    MensagemPadraoTeste::substituir([](const MensagemPadrao &m) {
        saida() << "   mensagem (" << m.tamanhoFonte << (m.somErro ? ", som de erro" : "") << "): "
                << QString(m.texto).replace(QLatin1Char('\r'), QStringLiteral(" / ")) << Qt::endl;
    });
    bool ok = true;
    for (const QJsonValue &item : doc.array())
        ok = executar(item.toObject()) && ok;
    TGeraEtiquetaTesteira::AguardarTodas(kPrazoMs);
    MensagemPadraoTeste::substituir({});
    banco.Release();
    return ok ? 0 : 1;
}
