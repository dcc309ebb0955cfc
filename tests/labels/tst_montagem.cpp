// Label data assembly against a fresh database loaded with the demo data: template and
// field-list layouts printed to files in a temporary folder, which is also the system's
// temporary folder, so the print files land there too. The thread object is built without
// starting it and ImprimirEtiqueta runs on the test's own thread.
#include "BancoTeste.h"
#include "CampoLayout.h"
#include "Excecao.h"
#include "MontagemEtiqueta.h"
#include "Spooler.h"
#include "TDatabase.h"
#include "TF_MensagemPadrao.h"
#include "TGeraEtiquetaTesteira.h"
#include "TQuery.h"

#include <QApplication>
#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// Declared a friend by the thread: builds one without starting it.
class TesteGeraEtiqueta {
public:
    // Hands ownership to the caller through the unique_ptr, so the unstarted thread object is
    // destroyed when the test's scope ends.
    static std::unique_ptr<TGeraEtiquetaTesteira> criar(const TEtiqueta &e, bool interna)
    {
        // The new is spelled out because friendship covers this class only and does not reach into
        // std::make_unique.
        return std::unique_ptr<TGeraEtiquetaTesteira>(new TGeraEtiquetaTesteira(e, interna));
    }
    // The context comes from the thread object, so imprimir keeps that object alive for as long as
    // it uses the context.
    static ContextoMontagem montagem(TGeraEtiquetaTesteira &thread) { return thread.Montagem(); }
};

namespace {

// Id under which gravarLista rewrites its layout. Expected messages and two queries spell it out
// as 50, so they have to change together with it.
const double kLista = 50;
// Id given to gravarModelo. The expected message texts contain it literally as (40).
const double kModelo = 40;

// One field of a field-list record. In tipo, C is constant text, V is a column of the statement,
// and U is a column whose hexadecimal text prints as Unicode, as when 4100E700 comes out as Aç.
// The defaults let a test write just {"V", "PESO"}.
struct Campo {
    QString tipo;
    QString conteudo;
    QString formato = QString();
    // Width a field is padded to in a fixed record: 'ab' with 4 becomes 'ab' plus two spaces.
    int tamanho = 0;
    bool elimina = false;
};

// One record of a field-list layout, which becomes one printed line per row of the statement. The
// row id is derived from ordem, so two records of the same layout must not share a value. With
// fixo set, the fields are padded to their tamanho.
struct Registro {
    int ordem;
    bool fixo;
    QList<Campo> campos;
};

} // namespace

// Tests share one database and one temporary folder and run in declaration order. A typical one
// stores a layout with gravarLista or gravarModelo, builds a request with pedido, sends it through
// imprimir and then compares three things: the bytes at the port file, the events in m_eventos and
// the print files captured in m_arquivos. Rows written to the database stay for later tests, so
// helpers delete before inserting and init restores the printer resolution.
class TstMontagem : public QObject {
    Q_OBJECT
private:
    // Declared before m_db because members are destroyed in reverse order: the session has to go
    // before the database it is connected to.
    std::unique_ptr<BancoTeste> m_banco;
    std::unique_ptr<TDatabase> m_db;
    // Holds the port file, the print files and the missing socket path. Qt removes the folder when
    // this object is destroyed.
    QTemporaryDir m_pasta;
    // What the operator and the box saw, in order: "msg <size> <sound>: text" or "cancel: reason".
    QStringList m_eventos;
    // Print files as they were just before being deleted.
    QList<QPair<QString, QByteArray>> m_arquivos;
    // Copy of the context's Unicode flag taken after printing, since the context no longer exists
    // once imprimir returns.
    bool m_unicodeAoFim = false;

    // A plain file takes the place of the printer port, so what was sent can be read back byte by
    // byte.
    QString saida() const { return m_pasta.filePath("saida.prn"); }
    // The trailing slash matters because tests append the file name directly to this string.
    QString pastaOrvex() const { return m_pasta.filePath("ORVEX") + "/"; }

    // A file that cannot be opened gives <ausente> and not an empty array, because an empty file
    // is a valid result: in Unicode mode the print file exists with no bytes in it.
    static QByteArray lerArquivo(const QString &caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    }

    // A failed QVERIFY returns from this helper only. The test is marked as failed, but the
    // calling function goes on to its next line.
    static void gravarArquivo(const QString &caminho, const QByteArray &dados)
    {
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(dados);
    }

    // Runs a statement that gives no rows. The text goes to the server as it is, so callers quote
    // their own literals.
    void executar(const QString &sql)
    {
        TQuery q;
        q.SQL << sql;
        q.ExecSQL();
    }

    // Reads the first column of the first row as text. A null comes back as an empty string, which
    // is how the data_utilizacao checks tell an unset date from a set one.
    QString valor(const QString &sql)
    {
        TQuery q;
        q.SQL << sql;
        q.Open();
        return q.Fields(0).AsString();
    }

    // Stores a template layout, replacing one with the same id. Templates are given in the order
    // 203, 300 and 600 dpi. The value 1 in novo_layout makes it a template, while gravarLista
    // stores null there for a field list.
    void gravarModelo(double id, const QString &sql, const QStringList &modelos)
    {
        executar(QStringLiteral("delete from orvex_ven.layout_exp where id_layout_exp = %1").arg(id));
        TQuery q;
        q.SQL << "insert into orvex_ven.layout_exp (id_layout_exp, descricao, sql, layout_etiqueta,"
              << " layout_etiqueta_300dpi, layout_etiqueta_600dpi, novo_layout) values (:id, 'Modelo', :s, :z1, :z2, :z3, 1)";
        q.ParamByName("id").AsFloat(id);
        q.ParamByName("s").AsString(sql);
        // value() yields an empty string for a position the list lacks, so a test may pass fewer
        // than three templates.
        q.ParamByName("z1").AsString(modelos.value(0));
        q.ParamByName("z2").AsString(modelos.value(1));
        q.ParamByName("z3").AsString(modelos.value(2));
        q.ExecSQL();
    }

    // Stores the field-list layout 50 with its records and fields. Record ids such as 5001 repeat
    // from one call to the next, so the helper counts on the delete of the header taking the old
    // records and fields with it.
    void gravarLista(const QString &sql, const QList<Registro> &registros, int ativo = 1)
    {
        executar(QStringLiteral("delete from orvex_ven.layout_exp where id_layout_exp = %1").arg(kLista));
        TQuery q;
        q.SQL << "insert into orvex_ven.layout_exp (id_layout_exp, descricao, sql, ativo, novo_layout)"
              << " values (:id, 'Lista de campos', :s, :a, null)";
        q.ParamByName("id").AsFloat(kLista);
        q.ParamByName("s").AsString(sql);
        q.ParamByName("a").AsInteger(ativo);
        q.ExecSQL();
        int idCampo = 0;
        for (const Registro &r : registros) {
            // Record id taken from the order: ordem 2 gives 5002.
            const int idRegistro = 5000 + r.ordem;
            TQuery qr;
            qr.SQL << "insert into orvex_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo)"
                   << " values (:r, :id, :o, :f)";
            qr.ParamByName("r").AsInteger(idRegistro);
            qr.ParamByName("id").AsFloat(kLista);
            qr.ParamByName("o").AsInteger(r.ordem);
            qr.ParamByName("f").AsInteger(r.fixo ? 1 : 0);
            qr.ExecSQL();
            // Stored in reverse, so that only ORDEM can put them back in order.
            for (int i = int(r.campos.size()) - 1; i >= 0; --i) {
                const Campo &c = r.campos[i];
                TQuery qc;
                qc.SQL << "insert into orvex_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem,"
                       << " tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio)"
                       << " values (:c, :r, :o, :t, :fo, :ta, :co, 'campo', :e)";
                // The counter runs on across records, which keeps field ids distinct. With two
                // fields in record 5001 they get 500101 and 500102, and the first one stored for
                // record 5002 gets 500203.
                qc.ParamByName("c").AsInteger(++idCampo + idRegistro * 100);
                qc.ParamByName("r").AsInteger(idRegistro);
                // ORDEM is the one-based position in the test's list, whatever the order of
                // insertion.
                qc.ParamByName("o").AsInteger(i + 1);
                qc.ParamByName("t").AsString(c.tipo);
                qc.ParamByName("fo").AsString(c.formato);
                qc.ParamByName("ta").AsInteger(c.tamanho);
                qc.ParamByName("co").AsString(c.conteudo);
                qc.ParamByName("e").AsInteger(c.elimina ? 1 : 0);
                qc.ExecSQL();
            }
        }
    }

    TEtiqueta pedido(double layout) const
    {
        TEtiqueta e;
        e.imprimeTesteira = true;
        e.idLayoutImpressao = layout;
        // Sends the output to the file that lerArquivo(saida()) reads.
        e.portaImpressora = saida();
        e.numeroCaixa = "CX1";
        e.codigoProduto = "123";
        e.pesoLiquido = 12.5;
        e.idLinhaProducao = 10;
        e.codigoEmpresa = 5;
        e.qtdEtiquetas = 5;
        e.dataProducao = TDateTime::deQDateTime(QDateTime(QDate(2026, 12, 14), QTime(6, 0)));
        e.dataValidade = TDateTime::deQDate(QDate(2027, 3, 14));
        e.dataBaseName = "data_base";
        return e;
    }

    // Prints on the calling thread and returns the result of ImprimirEtiqueta. The flag is copied
    // only on a normal return; if AbortoEtiqueta is thrown, it passes through to the test and
    // m_unicodeAoFim keeps its earlier value.
    bool imprimir(const TEtiqueta &e, bool secundaria = false, bool interna = false)
    {
        // Must stay in scope until the end of the function, as the context below was obtained from
        // it.
        auto thread = TesteGeraEtiqueta::criar(e, interna);
        ContextoMontagem contexto = TesteGeraEtiqueta::montagem(*thread);
        const bool impressa = ImprimirEtiqueta(contexto, secundaria);
        m_unicodeAoFim = contexto.impressaoUnicode;
        return impressa;
    }

    // Builds the text that the replaced message box records, for example 'msg 20: ...'. The number
    // is filled in before the message is appended, so a percent sign in the message cannot be
    // taken for a placeholder.
    static QString evento(int tamanho, const QString &texto) { return QStringLiteral("msg %1: ").arg(tamanho) + texto; }

    // Expected message when printing layout 50 is broken off by an error. The id and 'Lista de
    // campos' are the header values stored by gravarLista, and causa is the text of the error
    // itself.
    QString erroLayout(const QString &causa) const
    {
        return "Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r50 - Lista de campos!\r\r" + causa;
    }

    // The first column of a statement's first row, as the label would read it.
    QString primeiroValor(const QString &sql)
    {
        TQuery q;
        q.SQL << sql;
        q.Open();
        return q.Fields(0).AsString();
    }

private slots:
    // Order matters here: the environment is set before anything prints, the database is filled
    // before a session is opened on it, and the session is adopted before the first executar.
    void initTestCase()
    {
        QVERIFY(m_pasta.isValid());
        // On Unix, Qt takes its temporary path from TMPDIR. Without this line the print files
        // would land in the machine's real temporary folder and pastaOrvex would not find them.
        qputenv("TMPDIR", QFile::encodeName(m_pasta.path()));
        // A machine without a print service: the spooler refuses every print file.
        qputenv("CUPS_SERVER", QFile::encodeName(m_pasta.filePath("sem-servico-de-impressao.sock")));
        qputenv("ClientName", "estacao01");
        m_banco = std::make_unique<BancoTeste>(QStringLiteral("montagem"));
        // Decoded as UTF-8 because the demo rows contain accented text that later tests compare,
        // such as 'Contrafilé bovino resfriado'.
        m_banco->admin(QString::fromUtf8(lerArquivo(QStringLiteral(ORVEX_ERP_DIR "/demo.sql"))));
        m_db = std::make_unique<TDatabase>(QStringLiteral("Data_Base"));
        // The helper queries name no database, so this session has to be in place before they run.
        m_db->Adopt(m_banco->novaSessao());
        // Sets company 1 for the session, the number the EMPRESA_CONECTADA case expects back.
        executar("select orvex.pkg_orvex_set_empresa(1)");
        // Records the message in place of showing a box, which would block the run waiting for an
        // operator. The sound is not part of the recorded text; it is checked on the spot, so a
        // message without the error sound fails the test.
        MensagemPadraoTeste::substituir([this](const MensagemPadrao &m) {
            m_eventos << QStringLiteral("msg %1: ").arg(m.tamanhoFonte) + m.texto;
            QVERIFY(m.somErro);
        });
        // Appends to the same list as the messages, which lets a test check whether the
        // cancellation came before or after the message.
        MontagemEtiquetaTeste::observarCancelamento([this](const QString &motivo) { m_eventos << "cancel: " + motivo; });
        // The content has to be read inside the callback, because the file is deleted right after
        // and a test could no longer open it.
        MontagemEtiquetaTeste::observarArquivoImpressao(
            [this](const QString &caminho) { m_arquivos << qMakePair(caminho, lerArquivo(caminho)); });
    }

    // The callbacks hold a pointer to this object, so they are replaced with empty ones before
    // anything is torn down. The session is then closed before its database is released.
    void cleanupTestCase()
    {
        MensagemPadraoTeste::substituir({});
        MontagemEtiquetaTeste::observarCancelamento({});
        MontagemEtiquetaTeste::observarArquivoImpressao({});
        m_db.reset();
        m_banco.reset();
    }

    // Qt Test calls this before each test function and before each data row, so events, captured
    // files and port output never carry over from one row to the next.
    void init()
    {
        m_eventos.clear();
        m_arquivos.clear();
        QFile::remove(saida());
        // A leftover etiqueta_CX1 would make the next label take a name with a time suffix, and
        // the tests that expect the plain name would fail.
        QDir(pastaOrvex()).removeRecursively();
        // Back to 203 dpi, since the resolution tests change this value and leave it changed.
        executar("update orvex_pcp.parametro_balanca set resolucao_impressora_zebra = '1' where id_parametro_balanca = 1");
    }

    // ---- select-list expressions, each run on the server against one row ----

    void expressoes_data()
    {
        QTest::addColumn<bool>("fixo");
        QTest::addColumn<bool>("apara");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("conteudo");
        QTest::addColumn<int>("classe");
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QString>("expressao");
        QTest::addColumn<QString>("valor");
        // The classes travel through the data table as int and are turned back into ClasseColuna
        // by the test, so the enum needs no metatype registration.
        const int num = int(ClasseColuna::Numerica), data = int(ClasseColuna::Data), txt = int(ClasseColuna::Texto);
        // Expected SQL for PESO, shared by the fixed-width and trimmed rows. The cast to NUMERIC
        // comes first so that one conversion function serves all numeric column types.
        const QString nls = "orvex.to_char_nls(CAST(\"PESO\" AS NUMERIC), 'FM9G990D00')";
        const QString dt = "TO_CHAR(\"DATA\" , 'DD/MM/YYYY')";
        // Padded to the width of 10: 'KG' plus eight spaces. The alias X3 comes from the order
        // number 3 that the test gives the field.
        QTest::newRow("fixo constante") << true << false << "C" << "KG" << 0 << "" << " RPAD('KG', 10) AS X3" << "KG        ";
        // Trimming wins over padding: a fixed field with apara set gets TRIM and no RPAD, so ' KG
        // ' ends as two characters.
        QTest::newRow("fixo constante aparada") << true << true << "C" << " KG " << 0 << "" << " TRIM(' KG ') AS X3" << "KG";
        // 1234.5 becomes '1.234,50', eight characters, and two spaces fill it up to 10. The inner
        // TRIM removes blanks left by the mask before the padding is counted.
        QTest::newRow("fixo número") << true << false << "V" << "PESO" << num << "FM9G990D00"
                                     << " RPAD(TRIM(" + nls + "), 10) AS X3" << "1.234,50  ";
        QTest::newRow("fixo número aparado") << true << true << "V" << "PESO" << num << "FM9G990D00"
                                             << " TRIM(" + nls + ") AS X3" << "1.234,50";
        QTest::newRow("fixo data") << true << false << "V" << "DATA" << data << "DD/MM/YYYY"
                                   << " RPAD(" + dt + ", 10) AS X3" << "15/12/2026";
        QTest::newRow("fixo data aparada") << true << true << "V" << "DATA" << data << "DD/MM/YYYY"
                                           << " TRIM(" + dt + ") AS X3" << "15/12/2026";
        QTest::newRow("fixo texto") << true << false << "V" << "NOME" << txt << "" << " RPAD(\"NOME\", 10) AS X3"
                                    << " abc      ";
        QTest::newRow("fixo texto aparado") << true << true << "V" << "NOME" << txt << "" << " TRIM(\"NOME\") AS X3" << "abc";
        QTest::newRow("constante") << false << false << "C" << " KG " << 0 << "" << "' KG ' AS X3" << " KG ";
        QTest::newRow("constante aparada") << false << true << "C" << " KG " << 0 << "" << " TRIM(' KG ') AS X3" << "KG";
        // The leading space in ' 1234,50' is the place the mask keeps for the sign. The trimmed
        // row that follows loses it.
        QTest::newRow("número") << false << false << "V" << "PESO" << num << "9990D00"
                                << " orvex.to_char_nls(CAST(\"PESO\" AS NUMERIC), '9990D00') AS X3" << " 1234,50";
        QTest::newRow("número aparado") << false << true << "V" << "PESO" << num << "9990D00"
                                        << " TRIM( orvex.to_char_nls(CAST(\"PESO\" AS NUMERIC), '9990D00')) AS X3" << "1234,50";
        QTest::newRow("data") << false << false << "V" << "DATA" << data << "DD/MM/YY HH24:MI"
                              << " TO_CHAR(\"DATA\" , 'DD/MM/YY HH24:MI') AS X3" << "15/12/26 08:30";
        QTest::newRow("data aparada") << false << true << "V" << "DATA" << data << " DD/MM "
                                      << " TRIM( TO_CHAR(\"DATA\" , ' DD/MM ')) AS X3" << "15/12";
        QTest::newRow("texto") << false << false << "V" << "NOME" << txt << "" << " \"NOME\" AS X3" << " abc ";
        QTest::newRow("texto aparado") << false << true << "V" << "NOME" << txt << "" << " TRIM(\"NOME\") AS X3" << "abc";
        // A U field gets the same expression as a V field; the difference is the UNICODE suffix on
        // the alias.
        QTest::newRow("unicode") << false << false << "U" << "NOME" << txt << "" << " \"NOME\" AS X3UNICODE" << " abc ";
        QTest::newRow("unicode fixo numérico") << true << true << "U" << "PESO" << num << "FM9G990D00"
                                               << " TRIM(" + nls + ") AS X3UNICODE" << "1.234,50";
        QTest::newRow("inteiro") << false << true << "V" << "QTD" << num << "FM000"
                                 << " TRIM( orvex.to_char_nls(CAST(\"QTD\" AS NUMERIC), 'FM000')) AS X3" << "007";
        // A float8 column also goes through the cast to NUMERIC: 2.25 prints as '2,25'.
        QTest::newRow("ponto flutuante") << false << false << "V" << "FATOR" << num << "FM0D00"
                                         << " orvex.to_char_nls(CAST(\"FATOR\" AS NUMERIC), 'FM0D00') AS X3" << "2,25";
        // The apostrophe is doubled inside the SQL literal, so the server reads back a single one.
        QTest::newRow("aspas na constante e na máscara") << false << false << "C" << "d'água" << 0 << "" << "'d''água' AS X3"
                                                         << "d'água";
        // The apostrophe in the mask is doubled for the SQL literal, while the double quotes stay
        // because TO_CHAR uses them to mark literal text. The result for 15 December is 15'12.
        QTest::newRow("aspas na máscara") << false << false << "V" << "DATA" << data << "DD\"'\"MM"
                                          << " TO_CHAR(\"DATA\" , 'DD\"''\"MM') AS X3" << "15'12";
        // A double quote inside a column name is doubled, which keeps the quoted identifier whole.
        QTest::newRow("aspas no nome da coluna") << false << false << "V" << "A\"B" << txt << ""
                                                 << " \"A\"\"B\" AS X3" << "x";
        // A column of class Outra has no expression. The empty string is the signal, and the test
        // stops there without asking the server.
        QTest::newRow("tipo não suportado") << false << false << "V" << "NOME" << int(ClasseColuna::Outra) << ""
                                            << "" << "";
        QTest::newRow("unicode não suportado") << true << false << "U" << "NOME" << int(ClasseColuna::Outra) << ""
                                               << "" << "";
    }

    // Checks each expression twice: first its exact text, spaces included, then the value the
    // server gives for it. The second check shows that the SQL is valid and not merely as
    // expected.
    void expressoes()
    {
        QFETCH(bool, fixo);
        QFETCH(bool, apara);
        QFETCH(QString, tipo);
        QFETCH(QString, conteudo);
        QFETCH(int, classe);
        QFETCH(QString, formato);
        QFETCH(QString, expressao);
        QFETCH(QString, valor);
        // Width 10 and order 3 are the same for every row, which is why the expected texts contain
        // RPAD(..., 10) and X3.
        CampoLayout campo{tipo, formato, "10", conteudo, fixo, apara, 3};
        const QString obtida = ExpressaoCampoLayout(campo, ColunaLayout{conteudo, ClasseColuna(classe)});
        QCOMPARE(obtida, expressao);
        if (obtida.isEmpty())
            return;
        // The inner query supplies one row with a column for each name used in the data table,
        // including one whose name contains a double quote.
        QCOMPARE(primeiroValor("SELECT " + obtida + " FROM (select cast(1234.5 as numeric) \"PESO\", 7 \"QTD\","
                               " cast(2.25 as float8) \"FATOR\", timestamp '2026-12-15 08:30:00' \"DATA\","
                               " cast(' abc ' as varchar(10)) \"NOME\", cast('x' as text) \"A\"\"B\") D"),
                 valor);
    }

    // Covers orvex.to_char_nls, where D and G in the mask give a comma and a dot whatever the
    // server's own number settings are expected to produce in the label.
    void mascarasNumericas_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("mascara");
        QTest::addColumn<QString>("texto");
        // Rounded to the two decimals of the mask: 1234567.891 ends in ',89'.
        QTest::newRow("D e G") << "1234567.891" << "FM999G999G990D00" << "1.234.567,89";
        // Without FM, unused positions stay as blanks: one for the sign, three for the first
        // digits, one for the group separator and one for the next digit make six spaces before
        // '12,50'.
        QTest::newRow("grupos à esquerda suprimidos") << "12.5" << "999G990D00" << "      12,50";
        // A dot and a comma written directly in the mask are kept as they are, so only D and G
        // switch to the Brazilian signs.
        QTest::newRow("ponto e vírgula literais") << "1234.5" << "9,999.99" << " 1,234.50";
        QTest::newRow("sem decimais") << "19" << "FM99990D000" << "19,000";
        QTest::newRow("negativo") << "-0.5" << "FM990D00" << "-0,50";
        QTest::newRow("texto entre aspas") << "12.5" << "\"R$ \"FM990D00" << "R$ 12,50";
        // A number with more digits than the mask fills it with # and does not print a shortened
        // value; the separator is still the comma.
        QTest::newRow("estouro") << "123456" << "999D99" << " ###,##";
        QTest::newRow("nulo") << QString() << "990D00" << "";
    }

    // The number is bound as text and cast on the server, so the test's own locale and
    // floating-point conversion have no part in the result.
    void mascarasNumericas()
    {
        QFETCH(QString, numero);
        QFETCH(QString, mascara);
        QFETCH(QString, texto);
        TQuery q;
        q.SQL << "select orvex.to_char_nls(cast(:n as numeric), :m)";
        // A null QString in the data row stands for a database null, which is sent with Clear and
        // not as an empty string, as that would not cast to numeric.
        if (numero.isNull())
            q.ParamByName("n").Clear();
        else
            q.ParamByName("n").AsString(numero);
        q.ParamByName("m").AsString(mascara);
        q.Open();
        QCOMPARE(q.Fields(0).AsString(), texto);
    }

    // Maps server types to the class that decides how a column is formatted. Types in class Outra
    // are the ones for which ExpressaoCampoLayout gives an empty expression.
    void classesDasColunas_data()
    {
        QTest::addColumn<QString>("expressao");
        QTest::addColumn<int>("classe");
        const int num = int(ClasseColuna::Numerica), data = int(ClasseColuna::Data), txt = int(ClasseColuna::Texto),
                  outra = int(ClasseColuna::Outra);
        QTest::newRow("smallint") << "cast(1 as smallint)" << num;
        QTest::newRow("integer") << "1" << num;
        QTest::newRow("bigint") << "cast(1 as bigint)" << num;
        QTest::newRow("numeric") << "1.5" << num;
        QTest::newRow("real") << "cast(1.5 as real)" << num;
        QTest::newRow("double") << "cast(1.5 as float8)" << num;
        QTest::newRow("date") << "current_date" << data;
        QTest::newRow("timestamp") << "localtimestamp" << data;
        QTest::newRow("timestamptz") << "now()" << data;
        QTest::newRow("varchar") << "cast('a' as varchar(3))" << txt;
        QTest::newRow("char") << "cast('a' as char(3))" << txt;
        QTest::newRow("text") << "cast('a' as text)" << txt;
        QTest::newRow("literal") << "'a'" << txt;
        // An untyped null counts as text, so a statement with a plain null in a column can still
        // be printed.
        QTest::newRow("nulo sem tipo") << "null" << txt;
        QTest::newRow("boolean") << "true" << outra;
        QTest::newRow("bytea") << "cast('\\x00' as bytea)" << outra;
        QTest::newRow("interval") << "interval '1 day'" << outra;
        QTest::newRow("time") << "localtime" << outra;
        QTest::newRow("uuid") << "gen_random_uuid()" << outra;
    }

    // The class is the column's declared type, also for a statement without rows.
    void classesDasColunas()
    {
        QFETCH(QString, expressao);
        QFETCH(int, classe);
        // The same statement is run once with one row and once with none; the class has to be the
        // same both times.
        for (const QString condicao : {"true", "false"}) {
            TQuery dados;
            // A bound parameter and a second column are included so that the lookup is tried on a
            // statement shaped like a layout's, not on a single bare column.
            dados.SQL << "select " + expressao + " \"C\", 1 outra where cast(:filtro as text) = 'x' and " + condicao;
            dados.ParamByName("filtro").AsString("x");
            dados.Open();
            ColunasLayout colunas;
            colunas.carregar(dados, {"C"});
            QCOMPARE(int(colunas.coluna("C").classe), classe);
        }
    }

    // Shows how the layout's column name is matched to the server's. PostgreSQL folds an unquoted
    // name to lower case, and the layout then has to write it in upper case. A quoted name with
    // mixed case has to match letter for letter.
    void nomesDasColunas_data()
    {
        QTest::addColumn<QString>("apelido");  // as the statement writes it
        QTest::addColumn<QString>("conteudo"); // as the layout names it
        QTest::addColumn<QString>("nome");     // the server's name used in the expression; null: refused
        QTest::newRow("sem aspas, maiúsculas") << "peso" << "PESO" << "peso";
        QTest::newRow("sem aspas, minúsculas") << "peso" << "peso" << QString();
        QTest::newRow("entre aspas") << "\"Peso\"" << "Peso" << "Peso";
        QTest::newRow("entre aspas, outra caixa") << "\"Peso\"" << "PESO" << QString();
        QTest::newRow("ausente") << "outro" << "PESO" << QString();
    }

    void nomesDasColunas()
    {
        QFETCH(QString, apelido);
        QFETCH(QString, conteudo);
        QFETCH(QString, nome);
        TQuery dados;
        dados.SQL << "select 1 " + apelido;
        dados.Open();
        ColunasLayout colunas;
        // A refused name already throws in carregar, so a wrong layout is stopped before any
        // expression is built from it.
        if (nome.isNull()) {
            QVERIFY_THROWS_EXCEPTION(Excecao, colunas.carregar(dados, {conteudo}));
            return;
        }
        colunas.carregar(dados, {conteudo});
        QCOMPARE(colunas.coluna(conteudo).nome, nome);
    }

    // ---- layout header ----

    void secundariaSemLayoutNaoConsulta()
    {
        TEtiqueta e = pedido(999); // would abort if it were looked up
        // An id below 1 counts as having no secondary layout. The call succeeds with nothing
        // printed, and layout 999 in the main id would show up if it were used by mistake.
        e.idLayoutImpressaoSecundaria = 0.9;
        QVERIFY(imprimir(e, true));
        QVERIFY(m_eventos.isEmpty());
    }

    // A missing layout ends in an exception, unlike the failures that make imprimir return false.
    // The operator sees the message first, and no cancellation is recorded.
    void layoutInexistenteAborta()
    {
        QVERIFY_THROWS_EXCEPTION(AbortoEtiqueta, imprimir(pedido(999)));
        QCOMPARE(m_eventos, QStringList{evento(20, "Verifique a existência do Layout Informado(999)!")});
    }

    // ---- template layouts ----

    void modeloPorResolucao_data()
    {
        QTest::addColumn<QString>("resolucao");
        QTest::addColumn<bool>("secundaria");
        QTest::addColumn<QByteArray>("texto");
        QTest::newRow("203 dpi") << "1" << false << QByteArray("^XA203 CX1^XZ\r\n");
        QTest::newRow("300 dpi") << "2" << false << QByteArray("^XA300 CX1^XZ\r\n");
        QTest::newRow("600 dpi") << "3" << false << QByteArray("^XA600 CX1^XZ\r\n");
        QTest::newRow("secundária") << "2" << true << QByteArray("^XA300 CX1^XZ\r\n");
    }

    void modeloPorResolucao()
    {
        QFETCH(QString, resolucao);
        QFETCH(bool, secundaria);
        QFETCH(QByteArray, texto);
        // Updates every row of the table, while init resets only row 1.
        executar("update orvex_pcp.parametro_balanca set resolucao_impressora_zebra = '" + resolucao + "'");
        // Each template carries its own resolution in the text, so the output shows which one was
        // chosen. The statement's column n fills the tag <<N>>.
        gravarModelo(kModelo, "select :NUMERO_CAIXA n", {"^XA203 <<N>>^XZ", "^XA300 <<N>>^XZ", "^XA600 <<N>>^XZ"});
        // For the secondary case the main id points at a layout that does not exist, so a
        // successful print shows that the secondary id was used.
        TEtiqueta e = pedido(secundaria ? 999 : kModelo);
        e.idLayoutImpressaoSecundaria = kModelo;
        QVERIFY(imprimir(e, secundaria));
        QCOMPARE(lerArquivo(saida()), texto);
        QVERIFY(m_eventos.isEmpty());
    }

    // One row per parameter name that a template's statement may use, with the text the server
    // receives for it. The interna column chooses between internal and external labels, which
    // changes the meaning of some names.
    void parametrosDoModelo_data()
    {
        QTest::addColumn<QString>("parametro");
        QTest::addColumn<bool>("interna");
        QTest::addColumn<double>("linha");
        QTest::addColumn<QString>("texto"); // null: not printed, the message instead
        QTest::newRow("número da caixa") << "NUMERO_CAIXA" << false << 10.0 << "CX1";
        QTest::newRow("peso") << "PESO" << false << 10.0 << "12.5";
        QTest::newRow("data") << "DATA" << false << 10.0 << "2026-12-14 06:00:00";
        QTest::newRow("validade com hora") << "DATA_VALIDADE" << false << 10.0 << "2027-03-14 00:00:00";
        QTest::newRow("empresa da linha") << "CODIGO_EMPRESA" << false << 10.0 << "1";
        // With line id 0 there is no line to look up, so the company of the request is used.
        QTest::newRow("empresa sem linha") << "CODIGO_EMPRESA" << false << 0.0 << "5";
        // An unknown line gives an empty value here. Field-list layouts differ: they fall back to
        // the company of the request.
        QTest::newRow("linha não encontrada") << "CODIGO_EMPRESA" << false << 11.0 << "";
        QTest::newRow("EMPRESA externa") << "EMPRESA" << false << 10.0 << "1";
        // On an internal label EMPRESA gives the product code 123; the row above gives company 1
        // for the same name.
        QTest::newRow("EMPRESA interna") << "EMPRESA" << true << 10.0 << "123";
        QTest::newRow("etiquetas internas") << "QUANTIDADE_ETIQUETAS" << true << 10.0 << "5";
        QTest::newRow("representante") << "REPRESENTANTE" << true << 10.0 << "5";
        QTest::newRow("código de barras interno") << "CODIGO_BARRA" << true << 10.0 << "789";
        QTest::newRow("adicional") << "LOTE_EXTRA" << true << 10.0 << "L-77";
        QTest::newRow("máquina") << "MAQUINA" << false << 10.0 << "1";
        QTest::newRow("empresa conectada") << "EMPRESA_CONECTADA" << false << 10.0 << "1";
        // This name is accepted on internal labels and refused on external ones.
        QTest::newRow("contagem só nas internas") << "QUANTIDADE_ETIQUETAS" << false << 10.0 << QString();
    }

    void parametrosDoModelo()
    {
        QFETCH(QString, parametro);
        QFETCH(bool, interna);
        QFETCH(double, linha);
        QFETCH(QString, texto);
        // The cast to text makes the label show the value as it was bound, for instance 12.5 with
        // a dot, without a mask changing it.
        gravarModelo(kModelo, "select cast(:" + parametro + " as text) v", {"<<V>>"});
        TQuery adicionais;
        // Extra parameters come as rows of name and value, so LOTE_EXTRA can be used in a
        // statement like a built-in name.
        adicionais.SQL << "select 'LOTE_EXTRA' parametro, 'L-77' valor";
        adicionais.Open();
        TEtiqueta e = pedido(kModelo);
        e.idLinhaProducao = linha;
        e.codigoBarrasEtiquetaInterna = "789";
        UsarParametrosAdicionais(e, adicionais);
        const bool impressa = imprimir(e, false, interna);
        // A refused parameter returns false with one message and no cancellation.
        if (texto.isNull()) {
            QVERIFY(!impressa);
            QCOMPARE(m_eventos, QStringList{evento(20, "Parâmetro (" + parametro
                                                           + ") informado no SQL do Layout de Etiqueta (40) não previsto "
                                                             "na Rotina de Impressão")});
            return;
        }
        QVERIFY(impressa);
        // When the only tag comes out empty, printing still reports success but nothing is written
        // to the port, so the file does not exist.
        QCOMPARE(QString::fromUtf8(lerArquivo(saida())), texto.isEmpty() ? "<ausente>" : texto + "\r\n");
        QVERIFY(m_eventos.isEmpty());
    }

    // The printer is at 203 dpi and that template holds a single space, which counts as empty. The
    // filled 300 dpi template is not used in its place. A template failure shows a message but
    // records no 'cancel:' event, unlike field-list layouts.
    void modeloComFalhaNaoCancela()
    {
        gravarModelo(kModelo, "select 1 x", {" ", "^XA^XZ"});
        QVERIFY(!imprimir(pedido(kModelo)));
        QCOMPARE(m_eventos,
                 QStringList{evento(20, "O campo Código ZPL 203 dpi do Layout Etiqueta (40) está vazio. Por favor verifique.")});
    }

    // ---- field-list layouts ----

    void listaUmRegistro()
    {
        // Cleared first, so the check at the end shows that this print set the date.
        executar("update orvex_ven.layout_exp set data_utilizacao = null");
        // The mask turns 12.5 into '12,50', and the constant KG follows directly, with no
        // separator between fields.
        gravarLista("select :PESO peso, :NUMERO_CAIXA caixa", {{1, false, {{"V", "PESO", "FM990D00"}, {"C", "KG"}}}});
        QVERIFY(imprimir(pedido(kLista)));
        QCOMPARE(m_arquivos.size(), 1);
        // The file name is etiqueta_ plus the box number of the request.
        QCOMPARE(m_arquivos[0].first, pastaOrvex() + "etiqueta_CX1");
        QCOMPARE(m_arquivos[0].second, QByteArray("12,50KG\r\n"));
        QCOMPARE(lerArquivo(saida()), QByteArray("12,50KG\r\n"));
        // The content was captured through the observer; by now the print file itself has been
        // deleted.
        QVERIFY(!QFile::exists(m_arquivos[0].first));
        QVERIFY(m_eventos.isEmpty());
        QVERIFY(!valor("select data_utilizacao from orvex_ven.layout_exp where id_layout_exp = 50").isEmpty());
    }

    // Each row of the statement writes one line per record, so two rows and two printable records
    // give four lines. The third record has only columns of unsupported types and adds no line,
    // not even an empty one.
    void listaDoisRegistrosETerceiroSemTipos()
    {
        gravarLista("select * from (values ('A', 1.5, true, cast('\\x00' as bytea)), ('B', 2.5, false, null)) v(codigo, peso, ok, bin)"
                    " where cast(:NUMERO_CAIXA as text) is not null order by 1",
                    {{1, false, {{"V", "CODIGO"}, {"C", "- "}}},
                     {2, false, {{"C", "  "}, {"V", "PESO", "FM0D0"}}},
                     {3, false, {{"V", "OK"}, {"V", "BIN"}}}});
        QVERIFY2(imprimir(pedido(kLista)), qPrintable(m_eventos.join(" | ")));
        QCOMPARE(m_arquivos.size(), 1);
        // Lines are trimmed at both ends: 'A' with '- ' gives 'A-', and the two spaces before 1,5
        // disappear.
        QCOMPARE(m_arquivos[0].second, QByteArray("A-\r\n1,5\r\nB-\r\n2,5\r\n"));
        // At the port the lines are joined without breaks, and a single line end closes the label.
        QCOMPARE(lerArquivo(saida()), QByteArray("A-1,5B-2,5\r\n"));
    }

    // Widths 4, 6 and 2 give 'ab  ', '1,50  ' and '| '. The trailing space is lost because the
    // finished line is trimmed, while the padding between fields stays.
    void listaRegistroFixo()
    {
        gravarLista("select 'ab' codigo, 1.5 peso",
                    {{1, true, {{"V", "CODIGO", "", 4}, {"V", "PESO", "FM0D00", 6}, {"C", "|", "", 2}}}});
        QVERIFY(imprimir(pedido(kLista)));
        QCOMPARE(m_arquivos.value(0).second, QByteArray("ab  1,50  |\r\n"));
    }

    // A layout without records still prints: each of the two rows leaves an empty line in the
    // file.
    void listaSemCampos()
    {
        gravarLista("select 1 x union all select 2", {});
        QVERIFY(imprimir(pedido(kLista)));
        QCOMPARE(m_arquivos.size(), 1);
        QCOMPARE(m_arquivos[0].second, QByteArray("\r\n\r\n"));
        QVERIFY(m_eventos.isEmpty());
    }

    // When etiqueta_CX1 already exists, the label takes that name plus date and time, such as
    // 141226_06_00_00. The older file is neither overwritten nor printed.
    void arquivoExistenteGanhaHorario()
    {
        gravarLista("select 'novo' t", {{1, false, {{"V", "T"}}}});
        QDir().mkpath(pastaOrvex());
        gravarArquivo(pastaOrvex() + "etiqueta_CX1", "antigo");
        QVERIFY(imprimir(pedido(kLista)));
        QCOMPARE(m_arquivos.size(), 1);
        const QRegularExpression comHorario("^" + QRegularExpression::escape(pastaOrvex() + "etiqueta_CX1")
                                            + "\\d{6}_\\d{2}_\\d{2}_\\d{2}$");
        QVERIFY2(comHorario.match(m_arquivos[0].first).hasMatch(), qPrintable(m_arquivos[0].first));
        QCOMPARE(m_arquivos[0].second, QByteArray("novo\r\n"));
        QCOMPARE(lerArquivo(pastaOrvex() + "etiqueta_CX1"), QByteArray("antigo"));
        QCOMPARE(lerArquivo(saida()), QByteArray("novo\r\n"));
    }

    // Occupies the plain name and every time-suffixed name from 2 seconds ago to 30 seconds ahead,
    // 33 in all, so whichever second the print falls in, its name is taken.
    void semNomeLivreCancela()
    {
        gravarLista("select 'novo' t", {{1, false, {{"V", "T"}}}});
        QDir().mkpath(pastaOrvex());
        const QString base = pastaOrvex() + "etiqueta_CX1";
        gravarArquivo(base, "antigo");
        const QDateTime agora = QDateTime::currentDateTime();
        for (int s = -2; s <= 30; ++s)
            gravarArquivo(base + agora.addSecs(s).toString("ddMMyy_HH_mm_ss"), "antigo");
        QVERIFY(!imprimir(pedido(kLista)));
        const QString erro = erroLayout("Operation aborted");
        // The abort is reported as a layout error: first the message in size 9, then the
        // cancellation with prefix 03 and the same text.
        QCOMPARE(m_eventos, (QStringList{evento(9, erro), "cancel: 03-" + erro}));
        QCOMPARE(lerArquivo(saida()), QByteArray("<ausente>"));
        QCOMPARE(lerArquivo(base), QByteArray("antigo"));
        QVERIFY(m_arquivos.isEmpty()); // none of the existing files was taken as this label's
    }

    // Here the cancellation is recorded before the message, the reverse of the layout errors. The
    // usage date is set even though no row came back.
    void semLinhasCancelaAntesDaMensagem()
    {
        executar("update orvex_ven.layout_exp set data_utilizacao = null");
        gravarLista("select :NUMERO_CAIXA c, :PESO p, :NUMERO_CAIXA d where false", {{1, false, {{"V", "C"}}}});
        QVERIFY(!imprimir(pedido(kLista)));
        // NUMERO_CAIXA occurs twice in the statement but is listed and counted once, hence a total
        // of 2. The weight is shown with a decimal comma.
        const QString mensagem = "Etiqueta não impressa, faça a pesagem novamente.Layout (50) ! Parametros: "
                                 "NUMERO_CAIXA = CX1\rPESO = 12,5\rTotal parametros: 2";
        QCOMPARE(m_eventos, (QStringList{"cancel: 02-" + mensagem, evento(20, mensagem)}));
        QCOMPARE(lerArquivo(saida()), QByteArray("<ausente>"));
        QVERIFY(m_arquivos.isEmpty());
        QVERIFY(!valor("select data_utilizacao from orvex_ven.layout_exp where id_layout_exp = 50").isEmpty());
    }

    // Compares the two ways a field list reaches the port. As V, the text 4100E700 prints
    // unchanged and passes through the print file. As U, it prints as Aç, the print file stays
    // empty, and ' abc ' keeps its spaces because lines are not trimmed.
    void modoArquivoEModoUnicode_data()
    {
        QTest::addColumn<QString>("tipoDescricao");
        QTest::addColumn<QByteArray>("arquivo");
        QTest::addColumn<QByteArray>("impresso");
        QTest::newRow("arquivo") << "V" << QByteArray("abc\r\n4100E700\r\n") << QByteArray("abc4100E700\r\n");
        QTest::newRow("unicode") << "U" << QByteArray("") << QByteArray(" abc Aç\r\n");
    }

    void modoArquivoEModoUnicode()
    {
        QFETCH(QString, tipoDescricao);
        QFETCH(QByteArray, arquivo);
        QFETCH(QByteArray, impresso);
        gravarLista("select ' abc ' nome, '4100E700' descr",
                    {{1, false, {{"V", "NOME"}}}, {2, false, {{tipoDescricao, "DESCR"}}}});
        QVERIFY(imprimir(pedido(kLista)));
        QCOMPARE(m_arquivos.size(), 1);
        QCOMPARE(m_arquivos[0].second, arquivo);
        QCOMPARE(lerArquivo(saida()), impresso);
        // The Unicode flag has to be off again after the label, so it does not affect what is
        // printed next.
        QVERIFY(!m_unicodeAoFim);
        QVERIFY(m_eventos.isEmpty());
    }

    // A field-list layout prints what its statement gives: the statement is the plant's own
    // configuration, and stored layouts build printer commands in it, the whole label included.
    void listaImprimeOQueOComandoDa_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QByteArray>("impresso");
        QTest::newRow("arquivo") << "V" << "select 'X ^FS^FO9,9^FDY' valor, '^XZ' zpl_fim"
                                 << QByteArray("^XA^FDX ^FS^FO9,9^FDY^FS^XZ\r\n");
        QTest::newRow("unicode, a etiqueta inteira pelo comando")
            << "U" << "select '5E00580041005E0043004900320038005E0046004F00320030002C00320030005E0046004400C1006700750061005E00460053005E0058005A00' valor, '' zpl_fim"
            << QByteArray("^XA^FD^XA^CI28^FO20,20^FD\xC3\x81gua^FS^XZ^FS\r\n");
    }

    void listaImprimeOQueOComandoDa()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, sql);
        QFETCH(QByteArray, impresso);
        // The first record puts the value between constant printer commands and the second adds
        // the closing part from its own column, so commands inside a value reach the port
        // unchanged.
        gravarLista(sql, {{1, false, {{"C", "^XA^FD"}, {tipo, "VALOR"}, {"C", "^FS"}}}, {2, false, {{"V", "ZPL_FIM"}}}});
        QVERIFY2(imprimir(pedido(kLista)), qPrintable(m_eventos.join(" | ")));
        QCOMPARE(lerArquivo(saida()), impresso);
    }

    // A Unicode label whose port cannot be opened only returns false, with no message and no
    // cancellation. In file mode the same failure gives both, as portaQueFalhaCancela shows.
    void unicodeQueNaoSaiNaoAvisa()
    {
        gravarLista("select '4100' descr", {{1, false, {{"U", "DESCR"}}}});
        TEtiqueta e = pedido(kLista);
        e.portaImpressora = m_pasta.filePath("sem/pasta/saida.prn");
        QVERIFY(!imprimir(e));
        QVERIFY(m_eventos.isEmpty());
        QVERIFY(!m_unicodeAoFim);
    }

    // Two messages appear: the one about the inactive layout in size 20, then the general layout
    // error raised by the abort, followed by the cancellation.
    void layoutInativo()
    {
        gravarLista("select 1 x", {{1, false, {{"C", "x"}}}}, 0);
        QVERIFY(!imprimir(pedido(kLista)));
        const QString erro = erroLayout("Operation aborted");
        QCOMPARE(m_eventos, (QStringList{evento(20, "O Layout Informado(50) encontra-se inativo! Por favor, verifique!"),
                                         evento(9, erro), "cancel: 03-" + erro}));
        QCOMPARE(lerArquivo(saida()), QByteArray("<ausente>"));
    }

    // The layout writes the name in lower case, while an unquoted column has to be named in upper
    // case. The label is cancelled before a print file is made.
    void colunaDeOutraCaixaCancela()
    {
        gravarLista("select 1 peso", {{1, false, {{"V", "peso"}}}});
        QVERIFY(!imprimir(pedido(kLista)));
        const QString erro = erroLayout("Campo 'peso' não encontrado");
        QCOMPARE(m_eventos, (QStringList{evento(9, erro), "cancel: 03-" + erro}));
        QVERIFY(m_arquivos.isEmpty());
    }

    // The request's own statement replaces the stored one, and surrounding spaces do no harm. The
    // layout's fields still apply, so the statement has to supply column T, and parameters are
    // bound as usual.
    void comandoDaRequisicaoSubstituiODoLayout()
    {
        gravarLista("select 'layout' t", {{1, false, {{"V", "T"}}}});
        TEtiqueta e = pedido(kLista);
        e.sqlFixaImpressao = "  select 'fixa ' || :NUMERO_CAIXA t  ";
        QVERIFY(imprimir(e));
        QCOMPARE(lerArquivo(saida()), QByteArray("fixa CX1\r\n"));
    }

    // The time 17:45 is dropped and the label shows 00:00, because a field list receives the
    // expiry as a plain date.
    void validadeVaiComoData()
    {
        gravarLista("select :DATA_VALIDADE v", {{1, false, {{"V", "V", "DD/MM/YYYY HH24:MI"}}}});
        TEtiqueta e = pedido(kLista);
        e.dataValidade = TDateTime::deQDateTime(QDateTime(QDate(2027, 3, 14), QTime(17, 45)));
        QVERIFY(imprimir(e));
        QCOMPARE(lerArquivo(saida()), QByteArray("14/03/2027 00:00\r\n"));
    }

    void empresaDaListaSemLinhaEncontradaEADaRequisicao()
    {
        gravarLista("select :CODIGO_EMPRESA e", {{1, false, {{"V", "E", "FM0"}}}});
        TEtiqueta e = pedido(kLista);
        e.idLinhaProducao = 11;
        QVERIFY(imprimir(e));
        QCOMPARE(lerArquivo(saida()), QByteArray("5\r\n"));
    }

    // A port that cannot be opened gives a message and cancellation 04. The print file had already
    // been written and is deleted in spite of the failure.
    void portaQueFalhaCancela()
    {
        gravarLista("select 'x' t", {{1, false, {{"V", "T"}}}});
        TEtiqueta e = pedido(kLista);
        e.portaImpressora = m_pasta.filePath("sem/pasta/saida.prn");
        QVERIFY(!imprimir(e));
        QCOMPARE(m_eventos.size(), 2);
        // Only the start is compared, as the rest of the message can vary with the path and the
        // system's error text.
        QVERIFY2(m_eventos[0].startsWith("msg 20: Problemas ao abrir a porta "), qPrintable(m_eventos[0]));
        QCOMPARE(m_eventos[1], QString("cancel: 04-Falha na impressão"));
        QCOMPARE(m_arquivos.size(), 1);
        QVERIFY(!QFile::exists(m_arquivos[0].first));
    }

    // On a machine with a default printer the expected message would not appear, so the test is
    // skipped there.
    void spoolerQueRecusaCancela()
    {
        if (!Spooler::impressoraPadrao().isEmpty())
            QSKIP("this machine has a default printer");
        gravarLista("select 'x' t", {{1, false, {{"V", "T"}}}});
        TEtiqueta e = pedido(kLista);
        e.usaSpoolImpressora = true;
        QVERIFY(!imprimir(e));
        QCOMPARE(m_eventos.size(), 2);
        QVERIFY2(m_eventos[0].startsWith("msg 9: Impressora Padrão não localizada !"), qPrintable(m_eventos[0]));
        QCOMPARE(m_eventos[1], QString("cancel: 04-Falha na impressão"));
        QVERIFY(!QFile::exists(m_arquivos.value(0).first));
    }

    // ---- demo layouts ----

    void demoCaixaModelo_data()
    {
        QTest::addColumn<QString>("resolucao");
        QTest::addColumn<QString>("largura");
        QTest::newRow("203 dpi") << "1" << "^PW800^";
        QTest::newRow("300 dpi") << "2" << "^PW1200^";
        QTest::newRow("600 dpi") << "3" << "^PW2400^";
    }

    void demoCaixaModelo()
    {
        QFETCH(QString, resolucao);
        QFETCH(QString, largura);
        // Checks the demo data first: material 1 has to point at layout 101, the one printed
        // below.
        QCOMPARE(valor("select id_layout_exp from orvex_mat.material where codigo_material = 1"), QString("101"));
        executar("update orvex_pcp.parametro_balanca set resolucao_impressora_zebra = '" + resolucao + "'");
        // Runs once per data row, and demoCaixaCampos inserts the same box, so an existing row is
        // left alone.
        executar("insert into orvex_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso,"
                 " data_producao, data_validade) values (900, 'CX900', 1, 19, '2026-12-15', '2027-03-15')"
                 " on conflict do nothing");
        TEtiqueta e = pedido(101);
        // The box number selects the row just inserted, so weight and dates come from the table
        // and not from pedido: 19 prints as 19,000 and not 12,500.
        e.numeroCaixa = "CX900";
        QVERIFY(imprimir(e));
        const QString zpl = QString::fromUtf8(lerArquivo(saida()));
        for (const QString &parte : {largura, QString("^FD123 - Contrafilé bovino resfriado^FS"),
                                     QString("Peso líquido: 19,000 kg"), QString("Produção: 15/12/2026"),
                                     QString("Validade: 15/03/2027"), QString("Caixa: CX900^FS"),
                                     QString(",Y,N,N^FDCX900^FS")})
            QVERIFY2(zpl.contains(parte), qPrintable(parte + " not in " + zpl));
        QVERIFY(zpl.contains(QRegularExpression("\\^BCN,\\d+,Y,N,N\\^FDCX900\\^FS")));
        // No tag may remain in the output; one left over would mean a column the template names
        // was not filled.
        QVERIFY(!zpl.contains("<<"));
    }

    // The demo field list has five lines, compared whole in the print file, so a change in order,
    // spacing or accents shows up. It reads the same box as the template test above.
    void demoCaixaCampos()
    {
        executar("insert into orvex_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso,"
                 " data_producao, data_validade) values (900, 'CX900', 1, 19, '2026-12-15', '2027-03-15')"
                 " on conflict do nothing");
        TEtiqueta e = pedido(102);
        e.numeroCaixa = "CX900";
        QVERIFY(imprimir(e));
        QCOMPARE(m_arquivos.value(0).second,
                 QByteArray("^XA^CI28^PW800^LL400\r\n"
                            "^FO30,30^A0N,40,40^FD123 - Contrafilé bovino resfriado^FS\r\n"
                            "^FO30,90^A0N,30,30^FDPeso líquido: 19,000 kg^FS\r\n"
                            "^FO30,135^A0N,30,30^FDValidade: 15/03/2027^FS\r\n"
                            "^FO30,190^BY3^BCN,100,Y,N,N^FDCX900^FS^XZ\r\n"));
        QVERIFY(m_eventos.isEmpty());
    }

    void demoEtiquetaDeErro()
    {
        QCOMPARE(valor("select id_layout_pre_etq_erro || '/' || imprime_etiqueta_erro from orvex_pcp.linha_producao"
                       " where id_linha_producao = 10"),
                 QString("103/0"));
        executar("insert into orvex_pcp.producao_automatica (id_producao_automatica, mensagem_erro)"
                 " values (777, 'ERROR_0004: Pré-etiqueta não encontrada') on conflict do nothing");
        TEtiqueta e = pedido(103);
        // For the error label, the box number field carries the id of the producao_automatica row,
        // which the statement uses to find the error message.
        e.numeroCaixa = "777";
        e.usaSpoolImpressora = true; // as the error label asks; templates still go to the port
        QVERIFY(imprimir(e));
        const QString zpl = QString::fromUtf8(lerArquivo(saida()));
        QVERIFY2(zpl.contains("^FDRegistro: 777^FS"), qPrintable(zpl));
        QVERIFY2(zpl.contains("^FDERROR_0004: Pré-etiqueta não encontrada^FS"), qPrintable(zpl));
        QVERIFY2(zpl.contains(QRegularExpression("\\^BCN,\\d+,Y,N,N\\^FD777\\^FS")), qPrintable(zpl));
    }
};

// The generated moc file is included after this because the Q_OBJECT class is declared in a source
// file and not in a header.
QTEST_MAIN(TstMontagem)
#include "tst_montagem.moc"
