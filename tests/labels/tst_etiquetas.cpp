// Template labels and printer output, against a fresh database, temporary files and a loopback
// TCP listener standing in for a label printer's raw port.
#include "BancoTeste.h"
#include "EtiquetaZPL.h"
#include "Excecao.h"
#include "ImpressoraBruta.h"
#include "Rotinas.h"
#include "Impressora.h"
#include "TDatabase.h"
#include "TParametrosEtiquetaList.h"
#include "TQuery.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The helpers and checks below repeat this id as a literal 15, in their SQL and in the expected
// messages, so all of them have to change together.
const double kLayout = 15;

// One call of the warning callback that the file printing routines receive: text, font size and
// whether the error sound goes with it. The lambdas fill it by position, so the field order
// matters.
struct Aviso {
    QString mensagem;
    int tamanho;
    bool som;
};

// Returns the text of an Excecao, or an empty string when the action raised none, so one
// comparison covers both the success and the failure rows. Exceptions of other types pass through
// and fail the test.
QString mensagemDe(const std::function<void()> &acao)
{
    try {
        acao();
    } catch (const Excecao &e) {
        return e.mensagem();
    }
    return QString();
}

// A label printer's raw port: every connection is one label.
class PortaRede {
public:
    // Port 0 makes the system pick a free port, so the tests do not depend on a fixed one.
    // Listening starts here, which lets a print routine connect and send before recebidos is
    // called.
    PortaRede() { m_servidor.listen(QHostAddress::LocalHost, 0); }
    QString destino() const { return QStringLiteral("127.0.0.1:%1").arg(m_servidor.serverPort()); }
    // Returns the labels that arrived since the previous call, in order of connection. It stops
    // after 200 ms without a new connection, so even a check that nothing was sent costs that
    // long.
    QStringList recebidos()
    {
        QStringList textos;
        while (m_servidor.hasPendingConnections() || m_servidor.waitForNewConnection(200)) {
            QTcpSocket *s = m_servidor.nextPendingConnection();
            // Reads until the sender closes, or until 2 seconds pass without data. Whatever
            // arrived before the close is still buffered for the readAll below.
            while (s->state() == QAbstractSocket::ConnectedState && s->waitForReadyRead(2000)) {}
            textos << QString::fromUtf8(s->readAll());
            delete s;
        }
        return textos;
    }

private:
    QTcpServer m_servidor;
};

} // namespace

// Most tests follow one path: gravarResolucaoEstacao and gravarLayout store the station's
// resolution and the template, ImprimirEtiquetaZPL reads them back and prints, and the result is
// read from saida.prn in the temporary folder or from a PortaRede. The others hand text or a file
// straight to the sending routines. The database is shared and not rolled back between tests, so
// each test writes the rows it depends on before it prints.
class TstEtiquetas : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<BancoTeste> m_banco;
    std::unique_ptr<TDatabase> m_db;
    QTemporaryDir m_pasta;
    QString m_pastaOriginal;

    QString caminho(const QString &nome) const { return m_pasta.filePath(nome); }

    // A missing file gives a marker instead of empty bytes, so "nothing was written" and "an empty
    // file was written" remain different results. The data tables use the same marker.
    static QByteArray lerArquivo(const QString &caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    }

    static void gravarArquivo(const QString &caminho, const QByteArray &dados)
    {
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(dados);
    }

    void executar(const QString &sql)
    {
        TQuery q;
        q.SQL << sql;
        q.ExecSQL();
    }

    // Leaves exactly one row for layout 15. By default only the 203 dpi template is filled and
    // novo_layout is 1, the value under which the layout is found; with 0 the print routine
    // reports it as not located.
    void gravarLayout(const QString &sql, const QString &z203, const QString &z300 = QString(),
                      const QString &z600 = QString(), int novoLayout = 1)
    {
        TQuery q;
        q.SQL << "insert into orvex_ven.layout_exp (id_layout_exp, sql, layout_etiqueta, layout_etiqueta_300dpi,"
              << " layout_etiqueta_600dpi, novo_layout) values (:id, :s, :z1, :z2, :z3, :n)";
        q.ParamByName("id").AsFloat(kLayout);
        q.ParamByName("s").AsString(sql);
        q.ParamByName("z1").AsString(z203);
        q.ParamByName("z2").AsString(z300);
        q.ParamByName("z3").AsString(z600);
        q.ParamByName("n").AsInteger(novoLayout);
        // Clears the row of the previous test first, so that the insert does not add a second row
        // with the same id.
        executar("delete from orvex_ven.layout_exp where id_layout_exp = 15");
        q.ExecSQL();
    }

    // A null string means the station has no parameter row at all, while an empty but non-null
    // string would still insert one. Callers that want no row must pass QString().
    void gravarResolucaoEstacao(const QString &resolucao)
    {
        executar("delete from orvex_pcp.parametro_balanca");
        if (resolucao.isNull())
            return;
        TQuery q;
        // The station name is the upper-case form of the ClientName set in initTestCase, and
        // company 1 is the one selected there; the row has to agree with both to be found.
        q.SQL << "insert into orvex_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao,"
              << " resolucao_impressora_zebra) values (1, 1, 'ESTACAO01', :r)";
        q.ParamByName("r").AsString(resolucao);
        q.ExecSQL();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_pasta.isValid());
        m_pastaOriginal = QDir::currentPath();
        QDir::setCurrent(m_pasta.path()); // bare destination names become files in here
        // Lower case on purpose: the parameter rows hold ESTACAO01, so the station tests also show
        // that the lookup ignores case.
        qputenv("ClientName", "estacao01");
        m_banco = std::make_unique<BancoTeste>(QStringLiteral("etiquetas"));
        m_db = std::make_unique<TDatabase>(QStringLiteral("Data_Base"));
        // The session has to be adopted before executar can run anything, so the company is
        // selected only after this.
        m_db->Adopt(m_banco->novaSessao());
        executar("select orvex.pkg_orvex_set_empresa(1)");
    }

    void cleanupTestCase()
    {
        // Leaves the temporary folder before it is deleted along with this object.
        QDir::setCurrent(m_pastaOriginal);
        // The connection goes before the database it is connected to.
        m_db.reset();
        m_banco.reset();
    }

    // Qt calls this before each data row too, so a saida.prn found by a check was written by that
    // row and not by an earlier one.
    void init() { QFile::remove(caminho("saida.prn")); }

    // Add returns the index of the new entry and accepts repeated names. Lookup by name ignores
    // case, accented letters included, so AÇÃO finds ação. An unknown name gives null, whereas an
    // index past the end raises Excecao.
    void listaDeParametros()
    {
        TParametrosEtiquetaList lista;
        QCOMPARE(lista.Add(new TParametrosEtiqueta{"Lote", 1, TipoDadoEtiqueta::Inteiro}), 0);
        QCOMPARE(lista.Add(new TParametrosEtiqueta{"LOTE", 2, TipoDadoEtiqueta::Inteiro}), 1);
        QCOMPARE(lista.Add(new TParametrosEtiqueta{"ação", "x", TipoDadoEtiqueta::Texto}), 2);
        QCOMPARE(lista.Params("lote"), lista.Items(0)); // the first of duplicates wins
        QCOMPARE(lista.GetParam("AÇÃO"), lista.Get(2));
        QCOMPARE(lista[1]->valor.toInt(), 2);
        QVERIFY(lista.GetParam("outro") == nullptr);
        QVERIFY_THROWS_EXCEPTION(Excecao, lista.Get(3));
    }

    void escolhaDoModelo_data()
    {
        QTest::addColumn<QString>("estacao"); // null: the station has no parameter row
        QTest::addColumn<QString>("resolucao");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("modelos");
        QTest::addColumn<int>("novoLayout");
        QTest::addColumn<QByteArray>("saida");
        QTest::addColumn<QString>("erro");
        const QString sql = "select 1 x";
        const QStringList tres{"^XA203^XZ", "^XA300^XZ", "^XA600^XZ"};
        const QByteArray ausente("<ausente>");
        // Resolution codes 1, 2 and 3 select the 203, 300 and 600 dpi templates. A code passed by
        // the caller wins over the station's, and with neither the 203 dpi template is used.
        QTest::newRow("sem linha da estação") << QString() << "" << sql << tres << 1 << QByteArray("^XA203^XZ\r\n") << "";
        QTest::newRow("estação 300 dpi") << "2" << "" << sql << QStringList{"", "^XA300^XZ", ""} << 1
                                         << QByteArray("^XA300^XZ\r\n") << "";
        // A template of blanks counts as empty. The filled 300 dpi template is not used in its
        // place; the error names the resolution that was asked for.
        QTest::newRow("estação 203 dpi vazio") << "1" << "" << sql << QStringList{" ", "^XA300^XZ", ""} << 1 << ausente
                                               << "O campo Código ZPL 203 dpi do Layout Etiqueta (15) está vazio. Por favor verifique.";
        QTest::newRow("informada sobrepõe a estação") << "1" << "3" << sql << tres << 1 << QByteArray("^XA600^XZ\r\n") << "";
        QTest::newRow("300 dpi vazio") << QString() << "2" << sql << QStringList{"^XA^XZ", "", "^XA^XZ"} << 1 << ausente
                                       << "O campo Código ZPL 300 dpi do Layout Etiqueta (15) está vazio. Por favor verifique.";
        QTest::newRow("600 dpi vazio") << QString() << "3" << sql << QStringList{"^XA^XZ", "^XA^XZ", ""} << 1 << ausente
                                       << "O campo Código ZPL 600 dpi do Layout Etiqueta (15) está vazio. Por favor verifique.";
        // An unknown code is not an error: the call succeeds, prints nothing and does not complain
        // about the empty templates.
        QTest::newRow("resolução desconhecida") << "7" << "" << sql << QStringList{"", "", ""} << 1 << ausente << "";
        QTest::newRow("comando vazio") << QString() << "" << "  \n " << tres << 1 << ausente
                                       << "O campo Comando SQL do Layout Etiqueta (15) está vazio. Por favor verifique.";
        QTest::newRow("layout antigo") << QString() << "" << sql << tres << 0 << ausente
                                       << "Layout Etiqueta (15) não localizado. Por favor verifique.";
    }

    void escolhaDoModelo()
    {
        QFETCH(QString, estacao);
        QFETCH(QString, resolucao);
        QFETCH(QString, sql);
        QFETCH(QStringList, modelos);
        QFETCH(int, novoLayout);
        QFETCH(QByteArray, saida);
        QFETCH(QString, erro);
        gravarResolucaoEstacao(estacao);
        gravarLayout(sql, modelos[0], modelos[1], modelos[2], novoLayout);
        TParametrosEtiquetaList lista;
        QCOMPARE(mensagemDe([&] {
                     QVERIFY(ImprimirEtiquetaZPL(lista, caminho("saida.prn"), "", resolucao, kLayout));
                 }),
                 erro);
        // The error rows expect the missing-file marker, so the layout has to be validated before
        // the destination is opened.
        QCOMPARE(lerArquivo(caminho("saida.prn")), saida);
    }

    void substituicao_data()
    {
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("saida");
        // Numbers are printed with a decimal comma, so 12.5 becomes 12,5.
        QTest::newRow("peso com vírgula") << "^XA^FD<<PESO>>^FS^XZ" << "select 12.5 peso" << "^XA^FD12,5^FS^XZ";
        // A marker written only in lower case is left alone, but once the upper-case form is in
        // the template, the lower-case one is replaced as well, as the next row shows.
        QTest::newRow("só minúsculas fica") << "^FD<<peso>>" << "select 12.5 peso" << "^FD<<peso>>";
        QTest::newRow("maiúsculas e minúsculas") << "<<PESO>>|<<peso>>" << "select 12.5 peso" << "12,5|12,5";
        // The value is hexadecimal text, two bytes per character with the low byte first: 4100 is
        // U+0041, A, and E700 is U+00E7, ç.
        QTest::newRow("unicode") << "^FD<<UNICODE DESCR>>^FS" << "select '4100E700' descr" << "^FDAç^FS";
        QTest::newRow("nulo") << "[<<A>>]" << "select CAST(null AS text) a" << "[]";
        QTest::newRow("marcador sem coluna") << "<<A>><<OUTRO>>" << "select 'x' a" << "x<<OUTRO>>";
        // Columns are replaced one after the other over the whole text. The value of a brings in
        // <<B>>, which the turn of b then replaces with y.
        QTest::newRow("valor com marcador seguinte") << "<<A>>" << "select '<<B>>' a, 'y' b" << "y";
        QTest::newRow("data") << "<<D>>" << "select CAST('2026-02-28' AS date) d" << "28/02/2026";
        // A quoted alias keeps its own casing, so Lote answers to <<Lote>> and not to <<LOTE>>.
        QTest::newRow("apelido entre aspas") << "<<LOTE>>" << "select 7 \"Lote\"" << "<<LOTE>>";
        QTest::newRow("apelido entre aspas no modelo") << "<<Lote>>" << "select 7 \"Lote\"" << "7";
        // A value never ends the label nor starts a command; a statement's own commands do.
        QTest::newRow("valor com comandos") << "^XA^FD<<N>>^FS^XZ" << "select 'X ^XZ^XA^FO0,0^FDINJ~JA' n"
                                            << "^XA^FDX  XZ XA FO0,0 FDINJ JA^FS^XZ";
        // After ^FH the printer reads _ plus two hex digits as one character, so the command
        // characters survive as codes: ^ is _5E, ~ is _7E, and the underscore itself has to become
        // _5F.
        QTest::newRow("campo hexadecimal") << "^XA^FH^FD<<N>>^FS^XZ" << "select 'a^b~c_d' n" << "^XA^FH^FDa_5Eb_7Ec_5Fd^FS^XZ";
        // ^FH can name its own indicator, here a backslash. The caret becomes \5E, and the
        // underscore, now an ordinary character, stays as it is.
        QTest::newRow("indicador do campo") << "^FH\\^FD<<N>>^FS" << "select 'a^b_c' n" << "^FH\\^FDa\\5Eb_c^FS";
        // ^FH lasts only until the ^FS of its field. The second field has none of its own, so its
        // caret becomes a space.
        QTest::newRow("hexadecimal de outro campo") << "^FH^FDx^FS^FD<<N>>^FS" << "select '^' n" << "^FH^FDx^FS^FD ^FS";
        // 5E00 is a caret in the low-byte-first form, so command characters are also removed after
        // the hexadecimal text has been decoded.
        QTest::newRow("unicode com comandos") << "^FD<<UNICODE DESCR>>^FS" << "select '5E00' descr" << "^FD ^FS";
        // The zpl_linha column is meant to carry commands built by the statement, so its value
        // goes in unchanged.
        QTest::newRow("comandos do comando SQL") << "^XA<<ZPL_LINHA>>^XZ" << "select '^FO0,0^GB9,9,1^FS' zpl_linha"
                                                 << "^XA^FO0,0^GB9,9,1^FS^XZ";
    }

    void substituicao()
    {
        QFETCH(QString, modelo);
        QFETCH(QString, sql);
        QFETCH(QString, saida);
        gravarResolucaoEstacao(QString());
        gravarLayout(sql, modelo);
        TParametrosEtiquetaList lista;
        QVERIFY(ImprimirEtiquetaZPL(lista, caminho("saida.prn"), "", "", kLayout));
        // Each printed label ends with one CR LF added after the template text.
        QCOMPARE(QString::fromUtf8(lerArquivo(caminho("saida.prn"))), saida + "\r\n");
    }

    void parametros_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("saida");
        QTest::addColumn<QString>("erro");
        // The type codes in these rows are 1 for text, 3 for integer, 6 for real, 9 for date and
        // 11 for date and time. The list holds n and the statement :N, so names are matched
        // without regard to case.
        QTest::newRow("inteiro") << "select CAST(:N AS integer) + 1 v" << "n" << QVariant(7) << 3 << "8" << "";
        QTest::newRow("inteiro de texto") << "select :N + 1 v" << "N" << QVariant("41") << 3 << "42" << "";
        QTest::newRow("real") << "select :R * 2 v" << "R" << QVariant(2.25) << 6 << "4,5" << "";
        // Text is converted in the local format: "1,5" is read as 1.5, and twice that prints as 3,
        // without decimals.
        QTest::newRow("real de texto local") << "select :R * 2 v" << "R" << QVariant("1,5") << 6 << "3" << "";
        QTest::newRow("texto") << "select :T || '!' v" << "T" << QVariant("olá") << 1 << "olá!" << "";
        QTest::newRow("data") << "select to_char(:D, 'YYYY-MM-DD') v" << "D" << QVariant(QDate(2026, 3, 1)) << 9
                              << "2026-03-01" << "";
        QTest::newRow("data e hora de texto") << "select to_char(:H, 'YYYY-MM-DD HH24:MI') v" << "H"
                                              << QVariant("01/03/2026 14:05") << 11 << "2026-03-01 14:05" << "";
        // An empty QVariant is sent as SQL null whatever its type, instead of failing the
        // conversion.
        QTest::newRow("nulo") << "select coalesce(CAST(:N AS text), 'nulo') v" << "N" << QVariant() << 3 << "nulo" << "";
        QTest::newRow("falta na lista") << "select :LOTE v" << "OUTRO" << QVariant(1) << 3 << "<ausente>"
                                        << "Parâmetro (LOTE) informado no SQL do Layout de Etiqueta (15) não previsto na Rotina de Impressão";
        QTest::newRow("inteiro inválido") << "select :N v" << "N" << QVariant("abc") << 3 << "<ausente>"
                                          << "Atenção Problemas no parâmetro N com valor abc e tipo de dados 3";
        // The text has the right shape, but 31 February is not a calendar date, so the conversion
        // fails before anything is printed.
        QTest::newRow("data inválida") << "select :D v" << "D" << QVariant("31/02/2026") << 9 << "<ausente>"
                                       << "Atenção Problemas no parâmetro D com valor 31/02/2026 e tipo de dados 9";
    }

    void parametros()
    {
        QFETCH(QString, sql);
        QFETCH(QString, nome);
        QFETCH(QVariant, valor);
        QFETCH(int, tipo);
        QFETCH(QString, saida);
        QFETCH(QString, erro);
        gravarResolucaoEstacao(QString());
        gravarLayout(sql, "<<V>>");
        TParametrosEtiquetaList lista;
        lista.Add(new TParametrosEtiqueta{nome, valor, static_cast<quint8>(tipo)});
        QCOMPARE(mensagemDe([&] { ImprimirEtiquetaZPL(lista, caminho("saida.prn"), "", "", kLayout); }), erro);
        // The success rows list the text without its line end, which is added here; the error rows
        // already hold the missing-file marker.
        QCOMPARE(QString::fromUtf8(lerArquivo(caminho("saida.prn"))), erro.isEmpty() ? saida + "\r\n" : saida);
    }

    void comandoSubstituto()
    {
        gravarResolucaoEstacao(QString());
        gravarLayout("select 'layout' v", "<<V>>");
        TParametrosEtiquetaList lista;
        lista.Add(new TParametrosEtiqueta{"q", 5, TipoDadoEtiqueta::Inteiro});
        // A statement passed by the caller replaces the layout's own and takes its parameters from
        // the same list: 'outro' joined with 5 gives outro5.
        QVERIFY(ImprimirEtiquetaZPL(lista, caminho("saida.prn"), "select 'outro' || :q v", "", kLayout));
        QCOMPARE(lerArquivo(caminho("saida.prn")), QByteArray("outro5\r\n"));
        // The layout's own statement must still be filled in, even when the caller passes another
        // one that would be run in its place.
        gravarLayout(" ", "<<V>>");
        QCOMPARE(mensagemDe([&] { ImprimirEtiquetaZPL(lista, caminho("saida.prn"), "select 1 v", "", kLayout); }),
                 QString("O campo Comando SQL do Layout Etiqueta (15) está vazio. Por favor verifique."));
    }

    void umaEtiquetaPorLinha()
    {
        gravarResolucaoEstacao(QString());
        gravarLayout("select g from generate_series(1, CAST(:n AS integer)) g order by g", "^XA<<G>>^XZ");
        // Starts from a null date, so the date found at the end can only come from the printing.
        executar("update orvex_ven.layout_exp set data_utilizacao = null where id_layout_exp = 15");
        PortaRede porta;
        TParametrosEtiquetaList lista;
        // generate_series(1, 0) returns no rows: the call succeeds and does not even connect to
        // the printer.
        lista.Add(new TParametrosEtiqueta{"N", 0, TipoDadoEtiqueta::Inteiro});
        QVERIFY(ImprimirEtiquetaZPL(lista, porta.destino(), "", "", kLayout));
        QCOMPARE(porta.recebidos(), QStringList());
        // Changes the stored parameter in place. The statement now returns 1, 2 and 3, and each
        // row is sent as a label over its own connection.
        lista.Get(0)->valor = 3;
        QVERIFY(ImprimirEtiquetaZPL(lista, porta.destino(), "", "", kLayout));
        QCOMPARE(porta.recebidos(), (QStringList{"^XA1^XZ\r\n", "^XA2^XZ\r\n", "^XA3^XZ\r\n"}));
        TQuery q;
        q.SQL << "select data_utilizacao from orvex_ven.layout_exp where id_layout_exp = 15";
        q.Open();
        QVERIFY(!q.Fields(0).IsNull());
    }

    // Every box of every station marks its layout as used: within one second of the server's
    // clock only the first mark writes the row, so the stations do not queue on it.
    void dataDeUsoGravadaQuandoMuda()
    {
        gravarLayout("select 1 v", "^XA<<V>>^XZ");
        const auto usoEVersao = [&] {
            TQuery q;
            // xmin is PostgreSQL's hidden column with the transaction that wrote the row version.
            // An update gives it a new value even when the date stays the same, so equal strings
            // prove that the row was not written again. The coalesce keeps a null date from
            // turning the whole text into null.
            q.SQL << "select coalesce(to_char(data_utilizacao, 'HH24:MI:SS'), '-') || ' ' || cast(xmin as text)"
                  << "  from orvex_ven.layout_exp where id_layout_exp = 15";
            q.Open();
            return q.Fields(0).AsString();
        };
        // Fixes the clock this test works with. The last argument, false, makes the setting last
        // for the session and not just for the transaction, so it must be overwritten before the
        // other tests run.
        executar("select set_config('orvex.relogio_fixo', '2026-12-15 10:00:00', false)");
        SetarDataUtilizacaoLayout(QStringLiteral("Data_Base"), kLayout);
        const QString primeira = usoEVersao();
        QVERIFY2(primeira.startsWith("10:00:00 "), qPrintable(primeira));
        SetarDataUtilizacaoLayout(QStringLiteral("Data_Base"), kLayout);
        QCOMPARE(usoEVersao(), primeira);
        executar("select set_config('orvex.relogio_fixo', '2026-12-15 10:00:01', false)");
        SetarDataUtilizacaoLayout(QStringLiteral("Data_Base"), kLayout);
        QVERIFY(usoEVersao().startsWith("10:00:01 "));
        executar("select set_config('orvex.relogio_fixo', '', false)");
    }

    void enviarParaArquivo_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("destino");
        QTest::addColumn<QString>("arquivo"); // where the output should land, relative to the work folder
        QTest::addColumn<QByteArray>("saida");
        QTest::addColumn<bool>("falha");
        QTest::newRow("utf-8") << "^FDAção^FS" << caminho("saida.prn") << "saida.prn" << QByteArray("^FDA\xc3\xa7\xc3\xa3o^FS\r\n") << false;
        // Text made only of white space is not an error; nothing is sent and the file is not
        // created.
        QTest::newRow("só brancos") << " \t\r\n " << caminho("saida.prn") << "saida.prn" << QByteArray("<ausente>") << false;
        // A lower-case tsprn is taken as a plain file name, whereas generic is treated as a
        // printer in either casing and fails here for want of one.
        QTest::newRow("tsprn minúsculo é arquivo") << "^XA^XZ" << "tsprn" << "tsprn" << QByteArray("^XA^XZ\r\n") << false;
        QTest::newRow("generic") << "^XA^XZ" << "generic" << "generic" << QByteArray("<ausente>") << true;
        QTest::newRow("Generic") << "^XA^XZ" << "Generic" << "Generic" << QByteArray("<ausente>") << true;
        QTest::newRow("pasta inexistente") << "^XA^XZ" << "/inexistente/lp0" << "lp0" << QByteArray("<ausente>") << true;
        // /dev/full on Linux opens normally and fails on writing, so this row covers an error that
        // shows up only when the data is flushed.
        QTest::newRow("dispositivo cheio") << "^XA^XZ" << "/dev/full" << "full" << QByteArray("<ausente>") << true;
    }

    void enviarParaArquivo()
    {
        QFETCH(QString, texto);
        QFETCH(QString, destino);
        QFETCH(QString, arquivo);
        QFETCH(QByteArray, saida);
        QFETCH(bool, falha);
        // init removes saida.prn only; the other destination names are cleared here. For the
        // failing rows this also shows that no file of that name landed in the work folder.
        QFile::remove(caminho(arquivo));
        const QString msg = mensagemDe([&] { EnviarParaImpressora(texto, destino); });
        QCOMPARE(msg, falha ? "Problemas ao abrir conexão com a porta " + destino + " da impressora !" : QString());
        QCOMPARE(lerArquivo(caminho(arquivo)), saida);
    }

    void enviarPelaRede_data()
    {
        QTest::addColumn<QString>("prefixo");
        QTest::newRow("host:porta") << "";
        QTest::newRow("tcp://") << "tcp://";
    }

    void enviarPelaRede()
    {
        QFETCH(QString, prefixo);
        PortaRede porta;
        EnviarParaImpressora("^XA^FDç^XZ", prefixo + porta.destino());
        QCOMPARE(porta.recebidos(), QStringList{"^XA^FDç^XZ\r\n"});
    }

    void portaDeRedeFechada()
    {
        QString destino;
        {
            // Takes a free port and gives it up at the end of the block, which leaves an address
            // where nothing is listening and the connection is refused.
            PortaRede fechada;
            destino = fechada.destino();
        }
        QCOMPARE(mensagemDe([&] { EnviarParaImpressora("^XA^XZ", destino); }),
                 "Problemas ao abrir conexão com a porta " + destino + " da impressora !");
        gravarArquivo(caminho("etq.txt"), "^XA\r\n");
        QList<Aviso> avisos;
        // Unlike EnviarParaImpressora, this routine does not raise: it returns true on failure and
        // reports through the callback, with a slightly different text.
        QVERIFY(ImprimirArquivoPorta(caminho("etq.txt"), destino,
                                     [&](const QString &m, int t, bool s) { avisos << Aviso{m, t, s}; }));
        QCOMPARE(avisos.size(), 1);
        QCOMPARE(avisos[0].mensagem, "Problemas ao abrir a porta " + destino + " da impressora !");
    }

    // A printer that drops part of the label resets the connection; closing after reading it
    // all, or keeping quiet until the station stops waiting, means it took the label.
    void impressoraDeRedeAoFim_data()
    {
        QTest::addColumn<int>("fim");
        QTest::addColumn<bool>("entregue");
        QTest::newRow("lê tudo e fecha") << int(ImpressoraBruta::Fim::Fecha) << true;
        QTest::newRow("lê uma parte e reinicia") << int(ImpressoraBruta::Fim::Reinicia) << false;
        QTest::newRow("fica calada") << int(ImpressoraBruta::Fim::Calada) << true;
    }

    void impressoraDeRedeAoFim()
    {
        QFETCH(int, fim);
        QFETCH(bool, entregue);
        ImpressoraBruta impressora{ImpressoraBruta::Fim(fim)};
        // 310 characters between two commands of three each, plus the CR LF, make 318 bytes.
        const QString rotulo = "^XA" + QString(310, 'x') + "^XZ";
        QElapsedTimer relogio;
        relogio.start();
        QCOMPARE(mensagemDe([&] { EnviarParaImpressora(rotulo, impressora.destino()); }),
                 entregue ? QString() : "Problemas ao abrir conexão com a porta " + impressora.destino() + " da impressora !");
        // A silent printer does not close the connection, so the routine has to stop waiting by
        // itself; this limit keeps that wait from holding up the station.
        QVERIFY2(relogio.elapsed() < 3000, qPrintable(QString::number(relogio.elapsed())));
        const QByteArray enviado = rotulo.toUtf8() + "\r\n";
        // A printer that resets has read only the first part of the label, so only that part is
        // compared.
        QCOMPARE(impressora.recebido(),
                 fim == int(ImpressoraBruta::Fim::Reinicia) ? enviado.left(ImpressoraBruta::kBytesAntesDoReinicio) : enviado);
    }

    void arquivoParaPorta_data()
    {
        QTest::addColumn<QByteArray>("conteudo"); // "<ausente>": no print file
        QTest::addColumn<QString>("destino");
        QTest::addColumn<QByteArray>("saida");
        QTest::addColumn<QString>("aviso");
        const QString saida = caminho("saida.prn");
        const QByteArray ausente("<ausente>");
        // The line breaks inside the file are removed and one CR LF is added at the end. The byte
        // e7 is not valid UTF-8 here and must pass through unchanged, so the file is copied as
        // bytes and not as text.
        QTest::newRow("três linhas numa só") << QByteArray("^XA\r\n^FDa\xe7\n^XZ\r\n") << saida
                                             << QByteArray("^XA^FDa\xe7^XZ\r\n") << "";
        // A missing file counts as a failure but gives no warning, while a file with only line
        // breaks counts as success and sends nothing.
        QTest::newRow("arquivo ausente") << ausente << saida << ausente << "";
        QTest::newRow("arquivo vazio") << QByteArray("\r\n") << saida << ausente << "";
        QTest::newRow("pasta inexistente") << QByteArray("^XA") << "/inexistente/lp0" << ausente
                                           << "Problemas ao abrir a porta /inexistente/lp0 da impressora !";
        // The port opens and the write fails, which has a message of its own, different from the
        // one for a port that cannot be opened.
        QTest::newRow("escrita falha") << QByteArray("^XA") << "/dev/full" << ausente
                                       << "Problemas ao enviar dados para a impressora !";
        // GENERIC and PRN name printers rather than files, so these rows need a machine with no
        // such printer and no default printer.
        QTest::newRow("GENERIC sem impressora") << QByteArray("^XA") << "GENERIC" << ausente
                                                << "Problemas ao abrir conexão com a porta GENERIC da impressora !";
        QTest::newRow("PRN sem impressora padrão") << QByteArray("^XA") << "PRN" << ausente
                                                   << "Problemas ao abrir conexão com a porta PRN da impressora !";
    }

    void arquivoParaPorta()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(QString, destino);
        QFETCH(QByteArray, saida);
        QFETCH(QString, aviso);
        const QString arquivo = caminho("etiqueta.txt");
        QFile::remove(arquivo);
        if (conteudo != "<ausente>")
            gravarArquivo(arquivo, conteudo);
        QList<Aviso> avisos;
        const bool falhou = ImprimirArquivoPorta(arquivo, destino,
                                                 [&](const QString &m, int t, bool s) { avisos << Aviso{m, t, s}; });
        // The routine returns true on failure. A missing file is the one failing case without a
        // warning, hence the second condition.
        QCOMPARE(falhou, !aviso.isEmpty() || conteudo == "<ausente>");
        QCOMPARE(avisos.size(), aviso.isEmpty() ? 0 : 1);
        if (!aviso.isEmpty()) {
            QCOMPARE(avisos[0].mensagem, aviso);
            QCOMPARE(avisos[0].tamanho, 20);
            QVERIFY(avisos[0].som);
        }
        QCOMPARE(lerArquivo(caminho("saida.prn")), saida);
    }

    // An empty printer name asks for the default one. With none set on the machine, the routine
    // returns a nonzero code and gives a single warning, in font size 9 because its text is longer
    // than the others.
    void arquivoParaSpoolerSemImpressoraPadrao()
    {
        gravarArquivo(caminho("etiqueta.txt"), "^XA^XZ");
        QList<Aviso> avisos;
        const int codigo = ImprimirArquivoSpooler(caminho("etiqueta.txt"), "",
                                                  [&](const QString &m, int t, bool s) { avisos << Aviso{m, t, s}; });
        QVERIFY(codigo != 0);
        QCOMPARE(avisos.size(), 1);
        QVERIFY(avisos[0].mensagem.startsWith("Impressora Padrão não localizada !\rCaso não exista"));
        QCOMPARE(avisos[0].tamanho, 9);
        QVERIFY(avisos[0].som);
    }
};

// Starts a QCoreApplication, without a display, so no test in this class may create a widget;
// warnings are checked through callbacks instead.
QTEST_GUILESS_MAIN(TstEtiquetas)
#include "tst_etiquetas.moc"
