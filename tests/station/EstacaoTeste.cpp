/*
 * Runs a real station window inside a test, against its own database, with sockets standing in for
 * the equipment around it. The constructor prepares the data, ports and message hooks before any
 * window exists; iniciar then opens the window, starts the reading thread and connects the
 * controller. Readings go out through enviar or escreverLido, replies come back on the same
 * socket, and stored rows are read through a separate session. Table locks can pause the station
 * midway and must be released before waiting for it to stop.
 */
#include "EstacaoTeste.h"

#include "LigacaoServidorTcp.h"
#include "TDatabase.h"
#include "TF_MensagemPadrao.h"
#include "TGeraEtiquetaTesteira.h"
#include "TF_ProducaoAutomatizada.h"
#include "TQuery.h"
#include "TThreadLeitura.h"
#include "TextoAnsi.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Port 0 makes the system pick an unused port. The listener closes on return, so the number is
// free again but not reserved.
quint16 portaLivre()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// An unreadable file ends the whole test run through qFatal, so callers never see an empty script
// in its place.
QString lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(caminho));
    return QString::fromUtf8(f.readAll());
}

} // namespace

EstacaoTeste::EstacaoTeste(const QString &suite)
{
    qputenv("ClientName", "ESTACAO01");
    m_banco = std::make_unique<BancoTeste>(suite);
    admin(lerArquivo(QStringLiteral(ORVEX_ERP_DIR "/demo.sql")));
    // Box labels: a small template printed on a raw port the test listens on.
    m_impressora.listen(QHostAddress::LocalHost, 0);
    // Remembered because serverPort() returns 0 once the server is closed, and religarImpressora
    // needs the same number.
    m_portaImpressora = m_impressora.serverPort();
    // Chosen after the printer listens: a port released by portaLivre() may be handed to the
    // next listener, and a station that finds its port taken stops on a warning.
    do {
        m_porta = portaLivre();
    } while (m_porta == m_impressora.serverPort());
    admin(QStringLiteral("update orvex_pcp.linha_producao set port_automatizacao = %1 where id_linha_producao = 10")
              .arg(m_porta));
    QObject::connect(&m_impressora, &QTcpServer::newConnection, &m_impressora, [this] {
        while (QTcpSocket *c = m_impressora.nextPendingConnection()) {
            // Each connection gets its own entry, even if it sends nothing. The handler keeps the
            // index, not a reference, because a later append may move the list's elements.
            const int indice = m_rotulos.size();
            m_rotulos << QByteArray();
            QObject::connect(c, &QTcpSocket::readyRead, c, [this, c, indice] { m_rotulos[indice] += c->readAll(); });
            QObject::connect(c, &QTcpSocket::disconnected, c, &QObject::deleteLater);
        }
    });
    // The doubled quotes are SQL escapes inside the stored query. The FM990.000 format gives three
    // decimals without padding, so 15.5 prints as 15.500.
    admin(QStringLiteral(
              "update orvex_ven.layout_exp set novo_layout = 1,"
              " layout_etiqueta = '^XA^FO20,20^FD<<CAIXA>>|<<PRODUTO>>|<<PESO>>^FS^XZ',"
              " sql = 'select cast(:NUMERO_CAIXA as varchar) caixa, cast(:CODIGO_PRODUTO as varchar) produto,"
              " to_char(cast(:PESO as numeric), ''FM990.000'') peso from dual' where id_layout_exp = 1;"
              " update orvex_mat.material set id_layout_exp = 1;"
              " update orvex_pcp.item_tabela_pcp set id_layout_exp = 1;"
              " update orvex_pcp.parametro_balanca set porta_impressora_1 = '127.0.0.1:%1', resolucao_impressora_zebra = '1'")
              .arg(m_impressora.serverPort()));
    MensagemPadraoTeste::substituir([this](const MensagemPadrao &m) { m_mensagens << m.texto; });
    SomErro::substituir([](const QString &) { return true; }, [] {});
    m_db = std::make_unique<TDatabase>(QStringLiteral("Data_Base"));
    m_db->Adopt(m_banco->novaSessao());
    // A session setting is lost with its connection, hence the same call here and in the hook for
    // a restored session.
    ajustarSessao(QStringLiteral("datestyle"), QStringLiteral("ISO, DMY"));
    // What the ERP's log-in gives every session, given again to one the server cut.
    m_db->AposRestabelecer = [this](TDatabase &) { ajustarSessao(QStringLiteral("datestyle"), QStringLiteral("ISO, DMY")); };
}

// The order matters: a held table would keep the thread from finishing, so it is released before
// parar waits. The window goes next, then pending label work gets up to ten seconds while the
// message hook, which captures this object, is still in place. The database session is dropped
// last.
EstacaoTeste::~EstacaoTeste()
{
    if (m_preso)
        liberarTabela(); // a failed test may leave the thread held
    m_controlador.abort();
    if (m_janela) {
        parar();
        delete m_janela;
    }
    // iniciar takes a non-null pointer as proof that a thread started, so a stale one must not
    // reach the next station.
    ThreadLeituraAtual = nullptr;
    TGeraEtiquetaTesteira::AguardarTodas(10000);
    MensagemPadraoTeste::substituir(nullptr);
    SomErro::substituir(nullptr, nullptr);
    m_db.reset();
}

void EstacaoTeste::desligarImpressora() { m_impressora.close(); }

bool EstacaoTeste::religarImpressora() { return m_impressora.listen(QHostAddress::LocalHost, m_portaImpressora); }

// The session is opened on first use and kept. A query on a table held by prenderTabela blocks the
// calling thread, since that lock stops plain selects too.
QString EstacaoTeste::valor(const QString &sql)
{
    if (!m_leitura)
        m_leitura = m_banco->novaSessao();
    return BancoTeste::valor(m_leitura, sql);
}

void EstacaoTeste::ajustarSessao(const QString &nome, const QString &valor)
{
    TQuery q;
    // The false argument makes the setting last for the session instead of the current
    // transaction.
    q.SQL << QStringLiteral("select set_config(:nome, :valor, false) from dual");
    q.ParamByName(QStringLiteral("nome")).AsString(nome);
    q.ParamByName(QStringLiteral("valor")).AsString(valor);
    q.Open();
}

bool EstacaoTeste::abrirJanela()
{
    if (m_janela)
        return true;
    m_janela = new TF_ProducaoAutomatizada();
    m_janela->show();
    return QTest::qWaitForWindowExposed(m_janela);
}

bool EstacaoTeste::iniciar(double linha, bool conectar)
{
    if (!abrirJanela())
        return false;
    auto *linhas = m_janela->findChild<QComboBox *>(QStringLiteral("DBLookupComboBox1"));
    for (int i = 0; i < linhas->count(); ++i) {
        if (linhas->itemData(i).toDouble() == linha) {
            linhas->setCurrentIndex(i);
            // setCurrentIndex does not emit activated, which Qt reserves for a user's choice, so
            // it is emitted by hand.
            emit linhas->activated(i);
        }
    }
    m_janela->findChild<QPushButton *>(QStringLiteral("btnInicio"))->click();
    if (!ThreadLeituraAtual)
        return false;
    return !conectar || conectarControlador();
}

bool EstacaoTeste::conectarControlador()
{
    m_controlador.abort();
    m_recebido.clear();
    return QTest::qWaitFor(
        [&] {
            // A refused attempt returns the socket to the unconnected state, so the next poll
            // tries again; an attempt still in progress is left alone.
            if (m_controlador.state() == QAbstractSocket::UnconnectedState)
                m_controlador.connectToHost(QHostAddress::LocalHost, m_porta);
            return m_controlador.waitForConnected(50);
        },
        5000);
}

bool EstacaoTeste::parar()
{
    // Taken before the click and held weakly, since the thread may be deleted during the wait.
    // With no thread at all, the wait succeeds at once.
    QPointer<TThreadLeitura> thread = ThreadLeituraAtual;
    // The caption in the language the test chose.
    if (textoBotao() == QCoreApplication::translate("TF_ProducaoAutomatizada", "Parar"))
        m_janela->findChild<QPushButton *>(QStringLiteral("btnInicio"))->click();
    return QTest::qWaitFor([&] { return thread.isNull() || thread->isFinished(); }, 10000);
}

void EstacaoTeste::fecharJanela()
{
    delete m_janela;
    m_janela = nullptr;
}

bool EstacaoTeste::abrirJanelaComReinicio(int pausaMs)
{
    // The old window must be gone first, because abrirJanela returns early when one exists. The
    // settings file and its variable last only for this call, so they are available just while the
    // new window opens.
    if (m_janela)
        parar();
    fecharJanela();
    QTemporaryDir pasta;
    const QString ini = pasta.filePath(QStringLiteral("station.ini"));
    {
        QSettings config(ini, QSettings::IniFormat);
        config.setValue(QStringLiteral("estacao/reiniciar_automaticamente"), 1);
        config.setValue(QStringLiteral("estacao/pausa_reinicio_ms"), pausaMs);
    }
    qputenv("ORVEX_STATION_INI", QFile::encodeName(ini));
    const bool abriu = abrirJanela();
    qunsetenv("ORVEX_STATION_INI");
    return abriu;
}

QString EstacaoTeste::enviar(const QString &leitura, int prazoMs)
{
    // Bytes left from earlier traffic move to the full record first, so they are not mistaken for
    // the reply to this reading.
    m_recebido += m_controlador.readAll();
    m_respostaBruta.clear();
    m_controlador.write(TextoAnsi::codificar(leitura));
    m_controlador.flush();
    if (!QTest::qWaitFor([&] { return m_controlador.bytesAvailable() > 0; }, prazoMs))
        return {};
    // Replies have no end mark: take what arrives until the line is quiet.
    QByteArray resposta;
    // The line counts as quiet after 50 ms. Two chunks 30 ms apart form one reply; a chunk
    // arriving 80 ms later stays in the socket for the next call.
    do {
        resposta += m_controlador.readAll();
    } while (QTest::qWaitFor([&] { return m_controlador.bytesAvailable() > 0; }, 50));
    m_recebido += resposta;
    m_respostaBruta = resposta;
    return TextoAnsi::decodificar(resposta);
}

bool EstacaoTeste::escreverLido(const QByteArray &dados)
{
    // The station accepts the connection on its own thread, maybe after the controller saw it;
    // the link's state names the controller once it has.
    const QString par = QStringLiteral("127.0.0.1:") + QString::number(m_controlador.localPort());
    QPointer<LigacaoServidorTcp> ligacao;
    const bool aceita = QTest::qWaitFor(
        [&] {
            // The running thread's listener: the links are the thread's.
            ligacao = ThreadLeituraAtual ? ThreadLeituraAtual->findChild<LigacaoServidorTcp *>() : nullptr;
            return ligacao && ligacao->estado() == LigacaoEquipamento::Estado::Conectada
                && ligacao->detalheEstado() == par;
        },
        5000);
    if (!aceita)
        return false;
    // Counted before writing, so the target is exact: with 40 bytes already read and 12 sent, the
    // wait ends at 52.
    const quint64 antes = ligacao->bytesRecebidos();
    m_controlador.write(dados);
    m_controlador.flush();
    // A write that stops the station takes the link with it once read.
    return QTest::qWaitFor([&] { return !ligacao || ligacao->bytesRecebidos() >= antes + quint64(dados.size()); },
                           5000);
}

QByteArray EstacaoTeste::recebidoPeloControlador()
{
    m_recebido += m_controlador.readAll();
    return m_recebido;
}

void EstacaoTeste::prenderTabela(const QString &tabela)
{
    if (!m_trava)
        m_trava = m_banco->novaSessao();
    // The transaction stays open on purpose, as the lock lasts until liberarTabela commits.
    BancoTeste::valor(m_trava, QStringLiteral("begin; lock table %1 in access exclusive mode").arg(tabela));
    m_preso = true;
}

bool EstacaoTeste::liberarTabelaQuandoEsperarem(int sessoes, int prazoMs)
{
    // The wait runs in the server, in the holding session itself, so it wakes with the lock table.
    BancoTeste::valor(m_trava, QStringLiteral("do $$ declare fim timestamptz := clock_timestamp() + %1 * interval '1 ms';"
                                              " begin while (select count(*) from pg_locks where not granted) < %2"
                                              " and clock_timestamp() < fim loop perform pg_sleep(0.02); end loop; end $$")
                                   .arg(prazoMs)
                                   .arg(sessoes));
    const bool esperavam =
        BancoTeste::valor(m_trava, QStringLiteral("select count(*) from pg_locks where not granted")).toInt() >= sessoes;
    liberarTabela();
    return esperavam;
}

void EstacaoTeste::liberarTabela()
{
    BancoTeste::valor(m_trava, QStringLiteral("commit"));
    m_preso = false;
}

bool EstacaoTeste::aguardarValor(const QString &sql, const QString &esperado, int prazoMs)
{
    // The query runs again on each poll and is compared as text, so 15.5 does not match 15.500.
    return QTest::qWaitFor([&] { return valor(sql) == esperado; }, prazoMs);
}

int EstacaoTeste::linhasCom(const QSignalSpy &log, const QString &texto)
{
    int n = 0;
    for (const QList<QVariant> &linha : log)
        n += linha.at(0).toString().contains(texto) ? 1 : 0;
    return n;
}

QString EstacaoTeste::status() const
{
    return m_janela->findChild<QLineEdit *>(QStringLiteral("edtprogresso"))->text();
}

QString EstacaoTeste::textoBotao() const
{
    // Without a window the caption is empty, which lets parar skip the click.
    return m_janela ? m_janela->findChild<QPushButton *>(QStringLiteral("btnInicio"))->text() : QString();
}

// Padding never shortens: 12 pieces become 012, but 1234 would widen the field to four digits and
// shift what follows. Grams are not padded.
QString EstacaoTeste::leitura(const QString &produto, qint64 preEtiqueta, int pecas, qint64 gramas)
{
    return produto.rightJustified(9, QLatin1Char('0')) + QString::number(preEtiqueta).rightJustified(10, QLatin1Char('0'))
        + QStringLiteral("R1") + QString::number(pecas).rightJustified(3, QLatin1Char('0')) + QLatin1Char('%')
        + QString::number(gramas) + QLatin1Char('g');
}
