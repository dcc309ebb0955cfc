// The own-scale, barcode-reader and Aplipack simulators: frame templates and weight scripts,
// their command lines, and the programs on the wire — the scale and reader over a socat
// pseudo-terminal pair, the scale's frames read back by the station's parser, the Aplipack
// server to a TCP client. No database needed.
#include "ModeloQuadroBalanca.h"
#include "OpcoesAplipack.h"
#include "OpcoesBalanca.h"
#include "OpcoesImpressora.h"
#include "OpcoesLeitor.h"
#include "OpcoesSimulador.h"
#include "RoteiroPesos.h"
#include "ServidorAplipack.h"
#include "TBalanca.h"
#include "TextoAnsi.h"

#include <QFile>
#include <QProcess>
#include <QSerialPort>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {
const QString BALANCA = QStringLiteral(ORVEX_SIM_BALANCA);
const QString LEITOR = QStringLiteral(ORVEX_SIM_LEITOR);
const QString APLIPACK = QStringLiteral(ORVEX_SIM_APLIPACK);
// Upper limit for opening the pseudo-terminals, for processes ending and for socket waits. The
// waits return as soon as their condition holds, so raising it slows only a failing run.
constexpr int PRAZO_MS = 15000;

// "12.5S 0U": the weights and stabilities of consecutive frames.
QString descrever(RoteiroPesos &roteiro, int quadros)
{
    // Calling proximo() uses up frames, so a second call on the same roteiro goes on where the
    // first stopped. Callers that check the start of a script must not draw from it beforehand.
    QStringList saida;
    for (int i = 0; i < quadros; ++i) {
        const LeituraPeso l = roteiro.proximo();
        // QString::number keeps six significant digits and drops trailing zeros, so 12.50 reads
        // "12.5" and 3.0 reads "3". Expected texts in the tables have to be written that way.
        saida << QString::number(l.peso) + (l.estavel ? "S" : "U");
    }
    return saida.join(QLatin1Char(' '));
}

QString gravar(const QTemporaryDir &dir, const QByteArray &conteudo)
{
    // The name is fixed, so a directory holds one such file and a second call on it replaces the
    // first. The QFile closes when the function returns, which puts the content on disk before
    // anyone opens the path. The path is good only while the caller keeps `dir` alive.
    const QString caminho = dir.filePath(QStringLiteral("entrada.txt"));
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    f.write(conteudo);
    return caminho;
}

// What a simulator understood of its command line, as one text, so the same line spelled
// the old and the new way can be compared whatever the program.
QString entender(const QString &programa, const QStringList &args, bool *ajuda = nullptr)
{
    QString erro, texto;
    bool ok = false, pediuAjuda = false;
    // The first element stands where the program's own name would be, so the arguments under test
    // start at the second one.
    const QStringList linha = QStringList{"prog"} + args;
    if (programa == QLatin1String("torfresma")) {
        OpcoesSimulador o;
        ok = o.interpretar(linha, &erro);
        pediuAjuda = o.ajuda;
        // Each option that a spelling can change has its own place in the text. A value that
        // landed in the wrong field therefore gives a different text, not just a missing one.
        texto = QStringLiteral("%1:%2 %3/%4/%5 %6").arg(o.host).arg(o.porta).arg(o.prazoConexaoMs).arg(o.prazoRespostaMs)
                    .arg(o.intervaloMs).arg(o.leituras.join(','));
    } else if (programa == QLatin1String("aplipack")) {
        OpcoesAplipack o;
        ok = o.interpretar(linha, &erro);
        pediuAjuda = o.ajuda;
        texto = QStringLiteral("%1 %2/%3/%4 %5 %6").arg(o.porta).arg(o.atrasoMs).arg(o.intervaloMs).arg(o.esperaMs)
                    .arg(o.manter).arg(o.mensagens.join(','));
    } else if (programa == QLatin1String("impressora")) {
        OpcoesImpressora o;
        ok = o.interpretar(linha, &erro);
        pediuAjuda = o.ajuda;
        texto = QStringLiteral("%1 %2 %3 %4").arg(o.porta).arg(o.pasta).arg(o.esperaMs).arg(o.manter);
    } else if (programa == QLatin1String("leitor")) {
        OpcoesLeitor o;
        ok = o.interpretar(linha, &erro);
        pediuAjuda = o.ajuda;
        texto = QStringLiteral("%1 %2/%3/%4 %5").arg(o.dispositivo).arg(o.taxa).arg(o.atrasoMs).arg(o.intervaloMs)
                    .arg(o.textos.join(','));
    } else {
        // This branch takes every name not matched above, so a mistyped program name is read as
        // the scale's command line.
        OpcoesBalanca o;
        ok = o.interpretar(linha, &erro);
        pediuAjuda = o.ajuda;
        // Two frames are drawn from the script so that weights read from a file take part in the
        // comparison. When help was asked for, the script is left alone and the text stays empty.
        texto = pediuAjuda ? QString() : QStringLiteral("%1 %2/%3/%4 %5").arg(o.dispositivo).arg(o.taxa).arg(o.intervaloMs)
                    .arg(o.quantidade).arg(descrever(o.roteiro, 2));
    }
    if (ajuda)
        *ajuda = pediuAjuda;
    // Callers recognise a refusal by the "erro" prefix, so no accepted text may begin with it.
    return ok ? texto : QStringLiteral("erro: ") + erro;
}

// A pseudo-terminal pair: the simulator writes on one end, the test reads the other as the
// station would read its serial port.
class ParPty {
public:
    // socat makes two linked terminals and gives each a symbolic link in the temporary directory.
    // The raw and echo=0 settings matter: a terminal in its usual mode could turn a carriage
    // return into a line feed, act on control bytes or echo data back, and the byte comparisons
    // would fail. start() returns before the links exist, which is why abrir() has to be called
    // before equipamento() is used.
    ParPty()
    {
        FEstacao = FDir.filePath(QStringLiteral("COM1"));
        FEquipamento = FDir.filePath(QStringLiteral("COM1.sim"));
        FSocat.start(QStringLiteral("socat"),
                     {"pty,raw,echo=0,link=" + FEstacao, "pty,raw,echo=0,link=" + FEquipamento});
    }
    ~ParPty()
    {
        // The port is closed before socat ends, so it is not left open on a terminal whose other
        // side has gone. Waiting for socat then keeps the QProcess from being destroyed while its
        // child still runs.
        FPorta.close();
        FSocat.terminate();
        FSocat.waitForFinished(5000);
    }
    bool abrir()
    {
        // The appearance of both links is the sign that socat is ready. Both are awaited because
        // the simulator opens the second one right afterwards. If the station's link never
        // appears, the open below fails and the caller gets false.
        QDeadlineTimer prazo(PRAZO_MS);
        while (!(QFile::exists(FEstacao) && QFile::exists(FEquipamento)) && !prazo.hasExpired())
            QThread::msleep(20);
        // A full path is used by QSerialPort as it stands, so the link in the temporary directory
        // works although it is not under /dev.
        FPorta.setPortName(FEstacao);
        return FPorta.open(QIODevice::ReadWrite);
    }
    QString equipamento() const { return FEquipamento; }
    // Everything the program writes while it runs, and what is still in flight when it ends.
    QByteArray lerAteTerminar(QProcess &programa)
    {
        // The program must be started already and must end by itself, because the loop has no
        // deadline of its own. Callers therefore give the scale a --quantidade, and the reader a
        // finite list of texts. Reading goes on while the program runs, so its output does not
        // pile up in the terminal.
        QByteArray lido;
        while (programa.state() != QProcess::NotRunning) {
            if (FPorta.waitForReadyRead(50))
                lido += FPorta.readAll();
            // No event loop runs here, so QProcess learns of the child's end only inside a wait
            // call. A wait of zero lets it update its state without delaying the reading; without
            // it state() would stay at running and the loop would not end.
            programa.waitForFinished(0);
        }
        // Bytes can still be crossing socat after the program has gone. Reading stops once 300 ms
        // pass with nothing new, so a frame sent just before the exit is still counted.
        while (FPorta.waitForReadyRead(300))
            lido += FPorta.readAll();
        return lido + FPorta.readAll();
    }

private:
    QTemporaryDir FDir;
    QString FEstacao, FEquipamento;
    QProcess FSocat;
    QSerialPort FPorta;
};

// Describes how the station's parser is to cut a frame. Positions count from 1: in "ST001.250kg"
// the weight starts at 3 and is 7 long, and the stability letter is at 1. When frames are cut by a
// start character, counting begins just after that character.
struct ConfiguracaoParser {
    int protocolo = 0;
    int inicioPeso = 0, tamanhoPeso = 0, casas = 0;
    int posicaoEstavel = 0;
    QString caracterEstavel;
    int verificacoes = 0;
    int caracterInicio = 0; // 0: frames are split at their line ends, as serial packets
    int tamanhoQuadro = 0;
};

// Copies every field into the parser, so two cases differ only in the values of their
// ConfiguracaoParser. It has to run before any frame is cut or processed, because both steps
// depend on these settings.
void configurar(TBalanca &b, const ConfiguracaoParser &c)
{
    b.setProtocoloCapturaPeso(qint16(c.protocolo));
    b.setPosicaoInicioPeso(qint16(c.inicioPeso));
    b.setTamanhoPeso(qint16(c.tamanhoPeso));
    b.setCasasDecimaisPeso(qint16(c.casas));
    b.setPosicaoCaracterEstabilizacao(qint16(c.posicaoEstavel));
    b.setCaracterPesoEstavel(c.caracterEstavel);
    // The stability setting is turned on by a stability character or by protocol 2, whose cases
    // give no character. The case that relies on repeated weights has neither, so it gets 0 here
    // and depends on the number of checks set next.
    b.setUtilizaEstabilizacaoBalanca(c.caracterEstavel.isEmpty() && c.protocolo != 2 ? 0 : 1);
    b.setQuantidadeVerificacoesPeso(qint16(c.verificacoes));
    b.setCaracterInicioString(c.caracterInicio);
    b.setTamanhoBuffer(qint16(c.tamanhoQuadro));
}

QStringList quadrosDoFio(TBalanca &b, const QByteArray &fio, const ConfiguracaoParser &c)
{
    // Positions are counted in characters, so the bytes are decoded before cutting. The station's
    // code page is used, the same one the simulators write in.
    const QString texto = TextoAnsi::decodificar(fio);
    // Splitting at the line feed leaves the carriage return at the end of each piece, and the
    // empty piece after the last line feed is dropped. Three "ST012.500kg\r\n" frames give three
    // strings ending in "\r".
    if (c.caracterInicio == 0)
        return texto.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList quadros;
    // The first call hands over everything received; the later ones pass an empty text to take out
    // frames still held inside the parser. The first empty result ends the loop, so the parser
    // must have been configured with its start character and length by then.
    for (QString q = b.geraStringLeitura(texto); !q.isEmpty(); q = b.geraStringLeitura(QString()))
        quadros << q;
    return quadros;
}
}

// Lets the struct be a column of a test table and be fetched by QFETCH. The macro has to be used
// outside any namespace, which is why it comes after the closing brace.
Q_DECLARE_METATYPE(ConfiguracaoParser)

class TstSimuladores : public QObject {
    Q_OBJECT
    QTemporaryDir m_pastaGrafias; // the file the spelling cases read

private slots:
    void quadro_data()
    {
        // In a weight field a leading zero pads with zeros instead of blanks, and the number after
        // it is the minimum width. A point or comma before the decimals is printed as such, while
        // an underscore leaves the separator out.
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<double>("peso");
        QTest::addColumn<bool>("estavel");
        QTest::addColumn<QByteArray>("esperado");
        QTest::newRow("padrao estavel") << ModeloQuadroBalanca::Padrao << 1.25 << true << QByteArray("ST001.250kg\r\n");
        QTest::newRow("padrao em movimento") << ModeloQuadroBalanca::Padrao << 1.25 << false << QByteArray("MT001.250kg\r\n");
        // The sign counts in the width: "-03.000" fills the same seven places as "001.250", so the
        // positions that the station reads do not move for a negative weight.
        QTest::newRow("padrao negativo") << ModeloQuadroBalanca::Padrao << -3.0 << true << QByteArray("ST-03.000kg\r\n");
        QTest::newRow("colchetes estavel") << ModeloQuadroBalanca::Colchetes << 12.345 << true << QByteArray("[12.345]\r\n");
        QTest::newRow("colchetes em movimento") << ModeloQuadroBalanca::Colchetes << 12.345 << false << QByteArray("[U12.345]\r\n");
        QTest::newRow("colchetes negativo") << ModeloQuadroBalanca::Colchetes << -0.5 << true << QByteArray("[-0.500]\r\n");
        QTest::newRow("hexa e barras") << "\\x02ST,GS,{peso:8.3}kg\\r" << 12.5 << true << QByteArray("\x02ST,GS,  12.500kg\r");
        // -3.000 takes six places of eight. Blanks go before the sign, but zeros, in the next row,
        // go between the sign and the digits, since "00-3.000" would not read as a number.
        QTest::newRow("brancos antes do sinal") << "{peso:8.3}" << -3.0 << true << QByteArray("  -3.000");
        QTest::newRow("zeros depois do sinal") << "{peso:08.3}" << -3.0 << true << QByteArray("-003.000");
        QTest::newRow("virgula decimal") << "{peso:7,2}" << 12.5 << true << QByteArray("  12,50");
        // With implied decimals the digits are those of the rounded weight with the point removed:
        // 1.25 at three decimals is 1.250, hence 1250, padded to "001250". The reader must know
        // the number of decimals to put the point back.
        QTest::newRow("casas implicitas") << "{peso:06_3}" << 1.25 << true << QByteArray("001250");
        QTest::newRow("casas implicitas negativo") << "{peso:6_2}" << -1.25 << true << QByteArray("  -125");
        QTest::newRow("quilos inteiros") << "{peso:5}" << 12.7 << true << QByteArray("   13");
        QTest::newRow("arredonda nas casas") << "{peso:0.2}" << 2.346 << true << QByteArray("2.35");
        QTest::newRow("uma casa") << "{peso:0.1}" << 0.06 << true << QByteArray("0.1");
        // -0.0004 rounds to zero at three decimals, and the sign goes with it. The sign therefore
        // has to be decided from the rounded value and not from the weight itself; otherwise an
        // empty scale could send "-0.000".
        QTest::newRow("zero negativo sem sinal") << "{peso:0.3}" << -0.0004 << true << QByteArray("0.000");
        QTest::newRow("zero negativo com zeros") << "{peso:06.3}" << -0.0004 << true << QByteArray("00.000");
        // The width is a minimum. 123.500 needs seven places and is sent whole although four were
        // asked for, because cutting digits would send a different weight.
        QTest::newRow("largura excedida nao corta") << "{peso:4.3}" << 123.5 << true << QByteArray("123.500");
        QTest::newRow("largura exata") << "{peso:7.3}" << 123.5 << true << QByteArray("123.500");
        QTest::newRow("peso sem formato") << "{peso}" << 12.5 << true << QByteArray("12.500");
        QTest::newRow("peso grande") << "{peso:012.3}" << 99999.999 << true << QByteArray("00099999.999");
        // The literals are split after \x02 because a C++ hex escape takes every hex digit that
        // follows, and "\x027" would be read as one character. The length 7 is given outright, and
        // the NUL is added apart, because a literal without a length stops at the first NUL.
        QTest::newRow("nomes de controle") << "<STX>{peso:0.1}<ETX><CR><LF><NUL><DEL>" << 7.0 << true
                                           << QByteArray("\x02" "7.0\x03\r\n", 7) + QByteArray(1, '\0') + "\x7F";
        QTest::newRow("barras simples") << "a\\tb\\\\c\\n" << 0.0 << true << QByteArray("a\tb\\c\n");
        QTest::newRow("hexa em maiusculas e minusculas") << "\\xFf\\x0a\\x80" << 0.0 << true << QByteArray("\xFF\n\x80");
        // Doubled braces stand for one literal brace. Read from the left, "{{" gives "{", then
        // comes the field, and "}}" gives "}", so a weight of 7 becomes "{7}".
        QTest::newRow("chaves literais") << "{{{peso:0.0}}}" << 7.0 << true << QByteArray("{7}");
        // An angle bracket is special only when it opens a known control name in capitals. Other
        // text such as <STXX> or <stx> is sent as written and is not an error, unlike an unknown
        // field in braces.
        QTest::newRow("menor que sem nome conhecido") << "<{peso:0.0}<STXX><stx>" << 7.0 << true << QByteArray("<7<STXX><stx>");
        QTest::newRow("estabilidade padrao estavel") << "{estavel}" << 1.0 << true << QByteArray("S");
        QTest::newRow("estabilidade padrao em movimento") << "{estavel}" << 1.0 << false << QByteArray("U");
        // The text before the bar is for a stable weight and the one after it for a moving weight.
        // Either may be empty, so a frame can carry a mark in just one of the two states and
        // change its length with it.
        QTest::newRow("estabilidade vazia quando estavel") << "{estavel:|U}" << 1.0 << true << QByteArray("");
        QTest::newRow("estabilidade com controles") << "{estavel:<ACK>|\\x15}{estavel:ok|}" << 1.0 << false << QByteArray("\x15");
        QTest::newRow("dois pesos") << "{peso:0.0}/{peso:0.2}" << 2.0 << true << QByteArray("2/2.00");
        // The template is Unicode, but the frame is in the station's code page, where ç is the
        // byte E7 and € is 80, one byte each. In UTF-8 they would take two and three bytes and
        // shift the positions after them.
        QTest::newRow("acentos na pagina da estacao") << "Balança€ {peso:0.0}" << 2.0 << true << QByteArray("Balan\xE7" "a\x80 2");
        QTest::newRow("modelo vazio") << "" << 2.0 << true << QByteArray();
    }

    void quadro()
    {
        QFETCH(QString, modelo);
        QFETCH(double, peso);
        QFETCH(bool, estavel);
        QFETCH(QByteArray, esperado);
        ModeloQuadroBalanca m;
        QString erro;
        QVERIFY2(m.definir(modelo, &erro), qPrintable(erro));
        QCOMPARE(m.quadro(peso, estavel), esperado);
    }

    void quadroPadraoSemDefinir()
    {
        // An object that never had definir() called already holds the default template, so
        // quadro() can be used straight away.
        QCOMPARE(ModeloQuadroBalanca().quadro(12.5, true), QByteArray("ST012.500kg\r\n"));
    }

    void modeloRecusado_data()
    {
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<QString>("motivo");
        // Positions in the messages count from 1: the brace is the third character of
        // "ST{peso:7.3". The message points to the opening brace and not to the end of the text
        // where the search gave up.
        QTest::newRow("chave aberta") << "ST{peso:7.3" << "unclosed '{' at position 3";
        QTest::newRow("chave fechada sozinha") << "ST}" << "lone '}' at position 3";
        QTest::newRow("campo desconhecido") << "{tara}" << "unknown field '{tara}'";
        QTest::newRow("nome em maiusculas") << "{PESO}" << "unknown field";
        QTest::newRow("largura nao numerica") << "{peso:a.3}" << "bad weight format 'a.3'";
        QTest::newRow("sem casas depois do ponto") << "{peso:8.}" << "bad weight format";
        QTest::newRow("largura grande demais") << "{peso:41.3}" << "bad weight format";
        QTest::newRow("casas demais") << "{peso:8.10}" << "bad weight format";
        QTest::newRow("sinal na largura") << "{peso:-8.3}" << "bad weight format";
        QTest::newRow("formato vazio") << "{peso:}" << "bad weight format";
        QTest::newRow("estabilidade sem barra") << "{estavel:S}" << "bad stability texts 'S'";
        QTest::newRow("estabilidade com tres textos") << "{estavel:a|b|c}" << "bad stability texts";
        // The message quotes four characters from the backslash on, enough to find the place in a
        // long template.
        QTest::newRow("escape desconhecido") << "\\q{peso}" << "bad escape at '\\q{p'";
        QTest::newRow("hexa curto") << "\\x4" << "bad escape";
        QTest::newRow("hexa invalido") << "\\xZZ" << "bad escape";
        // Both characters after \x must be hex digits. A general number conversion would accept
        // "+1" as 1, so the digits have to be checked one by one.
        QTest::newRow("hexa com sinal") << "\\x+1" << "bad escape";
        QTest::newRow("barra no fim") << "kg\\" << "bad escape";
        QTest::newRow("escape ruim na estabilidade") << "{estavel:\\q|U}" << "bad escape";
    }

    // A refused template leaves the one in use untouched.
    void modeloRecusado()
    {
        QFETCH(QString, modelo);
        QFETCH(QString, motivo);
        ModeloQuadroBalanca m;
        QString erro;
        // A good template is set first so there is something to lose. Its "<" is plain text, as no
        // control name follows it. The last check shows that a refusal happens before the template
        // in use is replaced, even if part of the new one was valid.
        QVERIFY(m.definir(QStringLiteral("<{peso:0.1}>"), &erro));
        QVERIFY(!m.definir(modelo, &erro));
        QVERIFY2(erro.contains(motivo), qPrintable(erro));
        QCOMPARE(m.quadro(1.0, true), QByteArray("<1.0>"));
    }

    void roteiro_data()
    {
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QByteArray>("arquivo"); // used when lista is empty
        QTest::addColumn<int>("intervaloMs");
        QTest::addColumn<int>("instaveis");
        QTest::addColumn<int>("quadros");
        QTest::addColumn<QString>("esperado");
        // The fourth number says how many frames a new weight stays unstable. With 1, the first
        // frame of 12.5 is U and the following ones S; a list of one weight then repeats without
        // unsettling again.
        QTest::newRow("peso fixo") << "12.5" << QByteArray() << 100 << 1 << 3 << "12.5U 12.5S 12.5S";
        QTest::newRow("sempre estavel") << "12.5,3" << QByteArray() << 100 << 0 << 3 << "12.5S 3S 12.5S";
        QTest::newRow("assenta em dois quadros") << "1,1,1,2,2" << QByteArray() << 100 << 2 << 5 << "1U 1U 1S 2U 2U";
        QTest::newRow("recomeca a lista") << " 1 , 2 " << QByteArray() << 100 << 1 << 5 << "1U 2U 1U 2U 1U";
        // Unsteadiness starts from a change of weight, not from a new step in the list. Going from
        // 5 to 5, or from the last entry back to an equal first one, keeps the frames stable.
        QTest::newRow("mesmo peso na volta segue estavel") << "5,5" << QByteArray() << 100 << 1 << 4 << "5U 5S 5S 5S";
        QTest::newRow("negativo e zero") << "-0.5,0" << QByteArray() << 100 << 1 << 2 << "-0.5U 0U";
        // A time becomes a number of frames, rounded up: 250 ms at 100 ms a frame gives three. A
        // line without a time lasts one frame. Hence 1 is sent three times, 2 once, and the script
        // starts over with 1 unstable again.
        QTest::newRow("arquivo com tempos") << "" << QByteArray("1 250\n2\n") << 100 << 1 << 5 << "1U 1S 1S 2U 1U";
        // 100 ms is exactly one frame, and 101 ms already needs two. The pair guards the rounding
        // at its edge.
        QTest::newRow("tempo exato de um quadro") << "" << QByteArray("3 100\n4 101\n") << 100 << 1 << 4 << "3U 4U 4S 3U";
        // A weight is sent at least once, so a time of zero gives the same single frame as no time
        // at all.
        QTest::newRow("tempo zero e um quadro") << "" << QByteArray("3 0\n4\n") << 100 << 1 << 3 << "3U 4U 3U";
        QTest::newRow("comentarios e fim de linha windows") << "" << QByteArray("# caixa\r\n\r\n  7.25\t200 \r\n0\r\n") << 50 << 1
                                                            << 6 << "7.25U 7.25S 7.25S 7.25S 0U 7.25U";
    }

    void roteiro()
    {
        QFETCH(QString, lista);
        QFETCH(QByteArray, arquivo);
        QFETCH(int, intervaloMs);
        QFETCH(int, instaveis);
        QFETCH(int, quadros);
        QFETCH(QString, esperado);
        RoteiroPesos r;
        QString erro;
        if (!lista.isEmpty())
            QVERIFY2(r.definirLista(lista, &erro), qPrintable(erro));
        else
            QVERIFY2(r.definirArquivo(QString::fromUtf8(arquivo), intervaloMs, &erro), qPrintable(erro));
        // The number of unstable frames is set after the weights and before the first frame is
        // drawn, so it holds for the whole sequence compared.
        r.setQuadrosInstaveis(instaveis);
        QCOMPARE(descrever(r, quadros), esperado);
    }

    void roteiroRecusado_data()
    {
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QByteArray>("arquivo");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("peso vazio na lista") << "1,,2" << QByteArray() << "'' is not a weight";
        // The comma separates weights in a list, so it cannot also be a decimal mark. A file has
        // one weight on a line, yet "1,5" is refused there too, and both sources share the decimal
        // point.
        QTest::newRow("virgula decimal") << "1;5" << QByteArray() << "'1;5' is not a weight";
        QTest::newRow("texto") << "abc" << QByteArray() << "'abc' is not a weight";
        // Qt's text-to-number conversion accepts "nan" and "inf", so a successful conversion alone
        // is not enough: the weight must also be finite.
        QTest::newRow("nao numero") << "nan" << QByteArray() << "is not a weight";
        QTest::newRow("infinito") << "inf" << QByteArray() << "is not a weight";
        QTest::newRow("tres campos") << "" << QByteArray("1 2 3\n") << "bad line '1 2 3'";
        QTest::newRow("tempo negativo") << "" << QByteArray("1 -5\n") << "bad time '-5'";
        QTest::newRow("tempo nao numerico") << "" << QByteArray("1 x\n") << "bad time 'x'";
        // The first line is good and the second is not. The whole file is refused, so a script is
        // never loaded halfway.
        QTest::newRow("peso ruim no arquivo") << "" << QByteArray("1\n1,5\n") << "'1,5' is not a weight";
        QTest::newRow("so comentarios") << "" << QByteArray("# nada\n\n") << "no weights";
    }

    // A refused list or file leaves the weights in use untouched.
    void roteiroRecusado()
    {
        QFETCH(QString, lista);
        QFETCH(QByteArray, arquivo);
        QFETCH(QString, motivo);
        RoteiroPesos r;
        QString erro;
        QVERIFY(r.definirLista(QStringLiteral("9"), &erro));
        const bool ok = !lista.isEmpty() ? r.definirLista(lista, &erro) : r.definirArquivo(QString::fromUtf8(arquivo), 100, &erro);
        QVERIFY(!ok);
        QVERIFY2(erro.contains(motivo), qPrintable(erro));
        // The text also shows that the script was not moved forward: 9 still begins with its
        // unstable frame. One unstable frame is the default here, as the test does not set the
        // number.
        QCOMPARE(descrever(r, 2), QStringLiteral("9U 9S"));
    }

    void opcoesBalanca_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QList<int>>("numeros"); // rate, interval, count
        QTest::addColumn<QByteArray>("primeiroQuadro");
        QTest::addColumn<QString>("pesos");
        QTest::newRow("padroes") << QStringList{} << QList<int>{9600, 100, 0} << QByteArray("MT000.000kg\r\n") << "0U 0S";
        QTest::newRow("tudo dado")
            << QStringList{"--taxa", "4800", "--intervalo", "20", "--quantidade", "3", "--peso", "2.5", "--instavel", "0",
                           "--quadro", "<STX>{peso:6.2}", "--verboso"}
            << QList<int>{4800, 20, 3} << QByteArray("\x02  2.50") << "2.5S 2.5S";
        QTest::newRow("colchetes") << QStringList{"--protocolo", "colchetes", "--pesos", "1,2"} << QList<int>{9600, 100, 0}
                                   << QByteArray("[U1.000]\r\n") << "1U 2U";
        // A template may go with the positional protocol, since it describes that kind of frame.
        // The refused cases show that the bracket protocol, whose frame is fixed, does not take
        // one.
        QTest::newRow("posicional com modelo") << QStringList{"--protocolo", "posicional", "--quadro", "{peso:0.0}"}
                                               << QList<int>{9600, 100, 0} << QByteArray("0") << "0U 0S";
    }

    void opcoesBalanca()
    {
        QFETCH(QStringList, args);
        QFETCH(QList<int>, numeros);
        QFETCH(QByteArray, primeiroQuadro);
        QFETCH(QString, pesos);
        OpcoesBalanca o;
        QString erro;
        QVERIFY2(o.interpretar(QStringList{"prog", "--dispositivo", "/dev/ttyS0"} + args, &erro), qPrintable(erro));
        QCOMPARE(o.dispositivo, QStringLiteral("/dev/ttyS0"));
        // The extra parentheses keep the commas of the braced list from being read as separate
        // arguments of the macro.
        QCOMPARE((QList<int>{o.taxa, o.intervaloMs, o.quantidade}), numeros);
        QCOMPARE(o.verboso, args.contains("--verboso"));
        // The weight is taken from the list of steps, which draws no frame, so the comparison
        // after it still starts at the first one. Only the beginning of the frame is compared, so
        // a row may give just the part it cares about. The frame is built as unstable, hence "MT"
        // and "[U".
        QCOMPARE(o.modelo.quadro(o.roteiro.etapas().first().peso, false).left(primeiroQuadro.size()), primeiroQuadro);
        QCOMPARE(descrever(o.roteiro, 2), pesos);
    }

    // The file's times are counted in frames of the interval given, wherever it is given.
    void opcoesBalancaComArquivo()
    {
        QTemporaryDir dir;
        const QString caminho = gravar(dir, "# pesagem\n0\n12.5 1000\n");
        OpcoesBalanca o;
        QString erro;
        QVERIFY2(o.interpretar({"prog", "--arquivo", caminho, "--dispositivo", "x", "--intervalo", "250"}, &erro), qPrintable(erro));
        // 1000 ms at 250 ms a frame gives four frames of 12.5. --intervalo comes after --arquivo
        // on purpose: turning times into frames while the options are still being read would use
        // the default of 100 ms and give ten.
        QCOMPARE(descrever(o.roteiro, 6), QStringLiteral("0U 12.5U 12.5S 12.5S 12.5S 0U"));
    }

    void opcoesBalancaRecusadas_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("sem dispositivo") << QStringList{"--peso", "1"} << "--dispositivo is required";
        QTest::newRow("taxa zero") << QStringList{"--dispositivo", "x", "--taxa", "0"} << "--taxa takes";
        QTest::newRow("intervalo zero") << QStringList{"--dispositivo", "x", "--intervalo", "0"} << "--intervalo takes";
        QTest::newRow("quantidade negativa") << QStringList{"--dispositivo", "x", "--quantidade", "-1"} << "--quantidade takes";
        QTest::newRow("protocolo desconhecido") << QStringList{"--dispositivo", "x", "--protocolo", "2"} << "--protocolo takes";
        QTest::newRow("modelo com colchetes") << QStringList{"--dispositivo", "x", "--protocolo", "colchetes", "--quadro", "{peso}"}
                                              << "cannot go with --protocolo colchetes";
        QTest::newRow("modelo ruim") << QStringList{"--dispositivo", "x", "--quadro", "{tara}"} << "--quadro: unknown field";
        QTest::newRow("duas fontes de peso") << QStringList{"--dispositivo", "x", "--peso", "1", "--pesos", "1,2"}
                                             << "give only one of --peso, --pesos and --arquivo";
        // --peso takes a single weight although --pesos would accept the same text. The error
        // begins with the option that was typed, so the weight messages shared by the sources can
        // be traced to it.
        QTest::newRow("lista em peso") << QStringList{"--dispositivo", "x", "--peso", "1,2"} << "--peso: takes one weight";
        QTest::newRow("peso ruim") << QStringList{"--dispositivo", "x", "--pesos", "1,x"} << "--pesos: 'x' is not a weight";
        QTest::newRow("arquivo inexistente") << QStringList{"--dispositivo", "x", "--arquivo", "/nao/existe"}
                                             << "--arquivo: cannot read /nao/existe";
        QTest::newRow("argumento solto") << QStringList{"--dispositivo", "x", "12.5"} << "unexpected argument '12.5'";
        QTest::newRow("valor faltando") << QStringList{"--dispositivo", "x", "--peso"} << "Missing value after '--peso'";
    }

    void opcoesBalancaRecusadas()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, motivo);
        OpcoesBalanca o;
        QString erro;
        QVERIFY(!o.interpretar(QStringList{"prog"} + args, &erro));
        QVERIFY2(erro.contains(motivo), qPrintable(erro));
    }

    void opcoesLeitor_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QList<int>>("numeros"); // rate, delay, interval
        QTest::addColumn<QByteArray>("inicio");
        QTest::addColumn<QByteArray>("fim");
        QTest::addColumn<QStringList>("textos");
        QTest::newRow("padroes") << QStringList{"A"} << QList<int>{9600, 0, 1000} << QByteArray() << QByteArray("\r")
                                 << QStringList{"A"};
        // The reader takes an interval of zero, which the scale refuses. --inicio and --fim go
        // through the same escapes and control names as a scale template and are stored as bytes.
        QTest::newRow("tudo dado")
            << QStringList{"--taxa", "19200", "--atraso", "50", "--intervalo", "0", "--inicio", "<STX>", "--fim", "<ETX>\\r\\n", "A", "B"}
            << QList<int>{19200, 50, 0} << QByteArray("\x02") << QByteArray("\x03\r\n") << QStringList{"A", "B"};
        // An empty --fim is not the same as leaving it out: it removes the terminator, while the
        // default is a carriage return. The code must tell "not given" from "given empty".
        QTest::newRow("fim vazio") << QStringList{"--fim", "", "A"} << QList<int>{9600, 0, 1000} << QByteArray() << QByteArray()
                                   << QStringList{"A"};
    }

    void opcoesLeitor()
    {
        QFETCH(QStringList, args);
        QFETCH(QList<int>, numeros);
        QFETCH(QByteArray, inicio);
        QFETCH(QByteArray, fim);
        QFETCH(QStringList, textos);
        OpcoesLeitor o;
        QString erro;
        QVERIFY2(o.interpretar(QStringList{"prog", "--dispositivo", "x"} + args, &erro), qPrintable(erro));
        QCOMPARE((QList<int>{o.taxa, o.atrasoMs, o.intervaloMs}), numeros);
        QCOMPARE(o.inicio, inicio);
        QCOMPARE(o.fim, fim);
        QCOMPARE(o.textos, textos);
    }

    void opcoesLeitorRecusadas_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("sem dispositivo") << QStringList{"A"} << "--dispositivo is required";
        QTest::newRow("nada a enviar") << QStringList{"--dispositivo", "x"} << "no texts to send";
        QTest::newRow("fim ruim") << QStringList{"--dispositivo", "x", "--fim", "\\xG0", "A"} << "--fim: bad escape";
        QTest::newRow("atraso negativo") << QStringList{"--dispositivo", "x", "--atraso", "-1", "A"} << "--atraso takes";
        QTest::newRow("opcao desconhecida") << QStringList{"--dispositivo", "x", "--verboso", "A"} << "Unknown option 'verboso'";
        QTest::newRow("arquivo inexistente") << QStringList{"--dispositivo", "x", "--arquivo", "/nao/existe"} << "cannot read /nao/existe";
    }

    void opcoesLeitorRecusadas()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, motivo);
        OpcoesLeitor o;
        QString erro;
        QVERIFY(!o.interpretar(QStringList{"prog"} + args, &erro));
        QVERIFY2(erro.contains(motivo), qPrintable(erro));
    }

    void opcoesAplipack_data()
    {
        QTest::addColumn<QStringList>("args");
        // The keep flag is listed as 0 or 1 so that one list of numbers can hold all five
        // settings.
        QTest::addColumn<QList<int>>("numeros"); // port, delay, interval, wait, keep
        QTest::addColumn<QStringList>("mensagens");
        // Port 0 asks the system for a free port, so a test can start the server without choosing
        // a number that may be taken.
        QTest::newRow("padroes") << QStringList{"M"} << QList<int>{0, 0, 1000, 1000, 0} << QStringList{"M"};
        QTest::newRow("tudo dado")
            << QStringList{"--porta", "65535", "--atraso", "1", "--intervalo", "2", "--espera", "3", "--manter", "M", "N"}
            << QList<int>{65535, 1, 2, 3, 1} << QStringList{"M", "N"};
    }

    void opcoesAplipack()
    {
        QFETCH(QStringList, args);
        QFETCH(QList<int>, numeros);
        QFETCH(QStringList, mensagens);
        OpcoesAplipack o;
        QString erro;
        QVERIFY2(o.interpretar(QStringList{"prog"} + args, &erro), qPrintable(erro));
        QCOMPARE((QList<int>{o.porta, o.atrasoMs, o.intervaloMs, o.esperaMs, o.manter}), numeros);
        QCOMPARE(o.mensagens, mensagens);
    }

    // The file's lines come first, comments and blank lines skipped, inner blanks kept.
    void opcoesAplipackComArquivo()
    {
        QTemporaryDir dir;
        const QString caminho = gravar(dir, "# caixas\r\nAB1234567C000123R05 1.234\r\n\r\nNO LEIDO\n");
        OpcoesAplipack o;
        QString erro;
        QVERIFY2(o.interpretar({"prog", "Z", "--arquivo", caminho}, &erro), qPrintable(erro));
        // Z was typed before --arquivo and still comes last: the order depends on the source and
        // not on the place in the command line. The carriage returns of the file are removed, as
        // otherwise they would be sent as part of the message.
        QCOMPARE(o.mensagens, (QStringList{"AB1234567C000123R05 1.234", "NO LEIDO", "Z"}));
    }

    void opcoesAplipackRecusadas_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("nada a enviar") << QStringList{"--porta", "1"} << "no messages to send";
        // The limit is 65535, which the accepted cases use. A larger number has to be refused
        // before it is stored in 16 bits, where 65536 would turn into 0 and mean any free port.
        QTest::newRow("porta grande demais") << QStringList{"--porta", "65536", "M"} << "--porta takes";
        QTest::newRow("porta negativa") << QStringList{"--porta", "-1", "M"} << "--porta takes";
        QTest::newRow("espera sem valor") << QStringList{"M", "--espera"} << "Missing value after '--espera'";
        QTest::newRow("opcao desconhecida") << QStringList{"--nada", "1", "M"} << "Unknown option 'nada'";
    }

    void opcoesAplipackRecusadas()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, motivo);
        OpcoesAplipack o;
        QString erro;
        QVERIFY(!o.interpretar(QStringList{"prog"} + args, &erro));
        QVERIFY2(erro.contains(motivo), qPrintable(erro));
    }

    // Every simulator speaks one vocabulary; the older spellings scripts still use mean the
    // same options.
    void grafiasAntigas_data()
    {
        QTest::addColumn<QString>("programa");
        QTest::addColumn<QStringList>("antigas");
        QTest::addColumn<QStringList>("atuais");
        // The rows carry only the path, and they run after this function has returned. The
        // directory is therefore a member of the class; a local one would have deleted the file by
        // then. The content "1.5" is valid both as a weight and as a text to send.
        const QString arquivo = gravar(m_pastaGrafias, "1.5\n");
        // The numbers 7, 1, 2 and 3 all differ, so an old spelling tied to the wrong option would
        // show up in the compared text.
        QTest::newRow("torfresma")
            << "torfresma"
            << QStringList{"--host", "10.0.0.5", "--port", "7", "--connect-timeout", "1", "--reply-timeout", "2", "--interval", "3",
                           "--file", arquivo, "A"}
            << QStringList{"--endereco", "10.0.0.5", "--porta", "7", "--prazo-conexao", "1", "--prazo-resposta", "2",
                           "--intervalo", "3", "--arquivo", arquivo, "A"};
        QTest::newRow("aplipack") << "aplipack" << QStringList{"--port", "7", "--interval", "3", "--file", arquivo}
                                  << QStringList{"--porta", "7", "--intervalo", "3", "--arquivo", arquivo};
        QTest::newRow("impressora") << "impressora" << QStringList{"--port", "7"} << QStringList{"--porta", "7"};
        QTest::newRow("leitor") << "leitor" << QStringList{"--dispositivo", "x", "--interval", "3", "--file", arquivo}
                                << QStringList{"--dispositivo", "x", "--intervalo", "3", "--arquivo", arquivo};
        QTest::newRow("balanca") << "balanca" << QStringList{"--dispositivo", "x", "--interval", "3", "--file", arquivo}
                                 << QStringList{"--dispositivo", "x", "--intervalo", "3", "--arquivo", arquivo};
    }

    void grafiasAntigas()
    {
        QFETCH(QString, programa);
        QFETCH(QStringList, antigas);
        QFETCH(QStringList, atuais);
        const QString entendido = entender(programa, atuais);
        // The current spelling has to be accepted before the two are compared. Without this check,
        // a pair that fails with the same message would count as equal.
        QVERIFY2(!entendido.startsWith("erro"), qPrintable(entendido));
        QCOMPARE(entender(programa, antigas), entendido);
    }

    // --ajuda, --help and -h print the usage in every simulator, whatever else is missing.
    void ajuda_data()
    {
        QTest::addColumn<QString>("programa");
        QTest::addColumn<QString>("grafia");
        // Five programs times three spellings give fifteen rows, each named after its pair, so a
        // failure shows at once which program lacks which spelling.
        for (const char *programa : {"torfresma", "aplipack", "impressora", "leitor", "balanca"})
            for (const char *grafia : {"--ajuda", "--help", "-h"})
                QTest::addRow("%s %s", programa, grafia) << programa << grafia;
    }

    void ajuda()
    {
        QFETCH(QString, programa);
        QFETCH(QString, grafia);
        bool pediu = false;
        // The help option is given alone, without the device or texts that a program otherwise
        // requires. interpretar() must return true for it, so the missing-option checks may not
        // run ahead of the request for help.
        const QString entendido = entender(programa, {grafia}, &pediu);
        QVERIFY2(!entendido.startsWith("erro"), qPrintable(entendido));
        QVERIFY(pediu);
    }

    void balancaNaSerial_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<ConfiguracaoParser>("parser");
        QTest::addColumn<int>("quadros");
        QTest::addColumn<double>("peso");
        QTest::addColumn<bool>("estavel");
        QTest::addColumn<bool>("aceito");
        ConfiguracaoParser padrao;
        // These fit the default frame: in "ST012.500kg" the letter S at 1 marks a stable weight,
        // and M in its place a moving one.
        padrao.inicioPeso = 3, padrao.tamanhoPeso = 7, padrao.casas = 3, padrao.posicaoEstavel = 1, padrao.caracterEstavel = "S";
        // The values expected are those left after the last frame. The first of the three is still
        // unstable and the other two are stable, so the result is stable.
        QTest::newRow("padrao estavel") << QStringList{"--peso", "12.5", "--quantidade", "3"} << padrao << 3 << 12.5 << true << true;
        // Five unstable frames are asked for and just three are sent, so no frame is stable. The
        // weight is still taken: for this protocol, acceptance and stability are separate results.
        QTest::newRow("padrao ainda em movimento")
            << QStringList{"--peso", "12.5", "--quantidade", "3", "--instavel", "5"} << padrao << 3 << 12.5 << false << true;
        QTest::newRow("padrao ultimo peso da lista")
            << QStringList{"--pesos", "0,7.25,0,7.25", "--quantidade", "4"} << padrao << 4 << 7.25 << false << true;
        ConfiguracaoParser corte;
        corte.inicioPeso = 7, corte.tamanhoPeso = 8, corte.casas = 3, corte.verificacoes = 2;
        // After the STX come "ST,GS," with 6 characters, the weight with 8, "kg" with 2 and the
        // carriage return: 17 in all, with the weight from the 7th. Changing the template in the
        // row below means counting these again.
        corte.caracterInicio = 2, corte.tamanhoQuadro = 17;
        // The template says ST in every frame, whatever the script's state, so the three frames
        // are identical. The parser gets no stability character and has to conclude stability from
        // the repeated weight.
        QTest::newRow("cortado por inicio e tamanho, estavel por repeticao")
            << QStringList{"--quadro", "\\x02ST,GS,{peso:8.3}kg\\r", "--peso", "31.75", "--quantidade", "3"}
            << corte << 3 << 31.75 << true << true;
        ConfiguracaoParser implicitas;
        implicitas.inicioPeso = 3, implicitas.tamanhoPeso = 6, implicitas.casas = 2, implicitas.posicaoEstavel = 1;
        // After the STX come the letter, a blank, six digits and the carriage return, 9
        // characters. The line feed is outside that length and lies between one frame and the next
        // STX. "001250" with two decimals reads as 12.5.
        implicitas.caracterEstavel = "E", implicitas.caracterInicio = 2, implicitas.tamanhoQuadro = 9;
        QTest::newRow("casas implicitas")
            << QStringList{"--quadro", "<STX>{estavel:E|M} {peso:06_2}<CR><LF>", "--peso", "12.5", "--quantidade", "2"}
            << implicitas << 2 << 12.5 << true << true;
        ConfiguracaoParser colchetes;
        colchetes.protocolo = 2;
        QTest::newRow("colchetes estaveis") << QStringList{"--protocolo", "colchetes", "--peso", "1.5", "--quantidade", "3", "--instavel", "0"}
                                            << colchetes << 3 << 1.5 << true << true;
        QTest::newRow("colchetes em movimento") << QStringList{"--protocolo", "colchetes", "--peso", "1.5", "--quantidade", "3", "--instavel", "9"}
                                                << colchetes << 3 << 1.5 << false << true;
        // The weights alternate 1, 2, 1, 2, so no value is seen twice in a row. All four frames
        // arrive, yet the parser accepts none and its weight stays at 0.
        QTest::newRow("colchetes sem tres iguais") << QStringList{"--protocolo", "colchetes", "--pesos", "1,2", "--quantidade", "4"}
                                                   << colchetes << 4 << 0.0 << false << false;
    }

    // The station's own parser reads what the simulated scale put on the wire.
    void balancaNaSerial()
    {
        QFETCH(QStringList, args);
        QFETCH(ConfiguracaoParser, parser);
        QFETCH(int, quadros);
        QFETCH(double, peso);
        QFETCH(bool, estavel);
        QFETCH(bool, aceito);
        ParPty par;
        QVERIFY(par.abrir());
        QProcess p;
        p.start(BALANCA, QStringList{"--dispositivo", par.equipamento(), "--intervalo", "20"} + args);
        // This call is also what waits for the program to end. The exit status, the exit code and
        // both outputs mean something only after it.
        const QByteArray fio = par.lerAteTerminar(p);
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        QVERIFY(p.readAllStandardOutput().isEmpty());
        TBalanca b;
        configurar(b, parser);
        const QStringList lidos = quadrosDoFio(b, fio, parser);
        // The count is checked before the values, so a fault in cutting the frames is not mistaken
        // for a fault in reading the weight.
        QCOMPARE(lidos.size(), quadros);
        // One parser object takes the frames in the order sent, because stability by repetition
        // depends on what it saw before. The checks below look at its state after the last one.
        for (const QString &q : lidos)
            b.processarString(q);
        QCOMPARE(b.Peso(), peso);
        QCOMPARE(b.PesoEstavel(), estavel);
        QCOMPARE(b.StringProcessada(), aceito);
    }

    void balancaVerbosa()
    {
        ParPty par;
        QVERIFY(par.abrir());
        QProcess p;
        p.start(BALANCA, {"--dispositivo", par.equipamento(), "--intervalo", "10", "--pesos", "1,2", "--quantidade", "2",
                          "--quadro", "<STX>{estavel}{peso:0.1}\\r\\n", "--verboso"});
        QCOMPARE(par.lerAteTerminar(p), QByteArray("\x02U1.0\r\n\x02U2.0\r\n"));
        QCOMPARE(p.exitCode(), 0);
        // In the log a control byte is shown as two lower-case hex digits in angle brackets, so
        // each frame stays on one line although it contains line ends. Both frames are marked U
        // because each weight is new.
        QCOMPARE(p.readAllStandardOutput(), QByteArray("-> <02>U1.0<0d><0a>\n-> <02>U2.0<0d><0a>\n"));
    }

    void programaSemDispositivo_data()
    {
        QTest::addColumn<QString>("programa");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        // Status 2 means that the command line was good but the port could not be opened; status 1
        // means that the command line was refused. Scripts can tell a wiring problem from a typing
        // mistake by it.
        QTest::newRow("balanca sem porta") << BALANCA << QStringList{"--dispositivo", "/nao/existe/COM1"} << 2;
        QTest::newRow("leitor sem porta") << LEITOR << QStringList{"--dispositivo", "/nao/existe/COM1", "A"} << 2;
        QTest::newRow("balanca opcao errada") << BALANCA << QStringList{"--dispositivo", "x", "--taxa", "x"} << 1;
        QTest::newRow("leitor opcao errada") << LEITOR << QStringList{"--dispositivo", "x"} << 1;
        QTest::newRow("aplipack opcao errada") << APLIPACK << QStringList{"--porta", "x", "M"} << 1;
    }

    void programaSemDispositivo()
    {
        QFETCH(QString, programa);
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QProcess p;
        p.start(programa, args);
        QVERIFY(p.waitForFinished(PRAZO_MS));
        QCOMPARE(p.exitCode(), status);
        QVERIFY(!p.readAllStandardError().isEmpty());
        // Standard output carries only what was sent, so on a failure the reason must be on
        // standard error alone.
        QVERIFY(p.readAllStandardOutput().isEmpty());
    }

    void leitorNaSerial_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("fio");
        QTest::addColumn<QString>("saida");
        const QString etiqueta = QStringLiteral("0000001230000001001R1012%");
        QTest::newRow("padrao termina em cr") << QStringList{etiqueta} << etiqueta.toLatin1() + "\r" << "-> " + etiqueta + "\n";
        QTest::newRow("inicio e fim") << QStringList{"--inicio", "<STX>", "--fim", "<ETX>\\r\\n", "A1", "B2"}
                                      << QByteArray("\x02" "A1\x03\r\n\x02" "B2\x03\r\n") << "-> A1\n-> B2\n";
        // With no terminator the two texts run together on the wire as "AB", while the log still
        // gives each its own line. Whoever reads the port cannot tell where one ends.
        QTest::newRow("sem fim") << QStringList{"--fim", "", "A", "B"} << QByteArray("AB") << "-> A\n-> B\n";
        QTest::newRow("fim em hexa") << QStringList{"--fim", "\\x0A", "A"} << QByteArray("A\n") << "-> A\n";
        // The same text leaves in two encodings: one byte per letter on the wire, in the station's
        // code page, and UTF-8 in the log.
        QTest::newRow("acentos na pagina da estacao") << QStringList{QStringLiteral("Ação€")} << QByteArray("A\xE7\xE3o\x80\r")
                                                      << QStringLiteral("-> Ação€\n");
        QTest::newRow("com atraso") << QStringList{"--atraso", "100", "X"} << QByteArray("X\r") << "-> X\n";
    }

    void leitorNaSerial()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, fio);
        QFETCH(QString, saida);
        ParPty par;
        QVERIFY(par.abrir());
        QProcess p;
        p.start(LEITOR, QStringList{"--dispositivo", par.equipamento(), "--intervalo", "20"} + args);
        QCOMPARE(par.lerAteTerminar(p), fio);
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), saida);
    }

    void leitorComArquivo()
    {
        QTemporaryDir dir;
        const QString caminho = gravar(dir, "# lote\n0000001230000001001R1012%\n\n0000004560000001002R1008%\n");
        ParPty par;
        QVERIFY(par.abrir());
        QProcess p;
        p.start(LEITOR, {"--dispositivo", par.equipamento(), "--intervalo", "10", "--arquivo", caminho, "Z"});
        // The comment and the blank line send nothing, not even a terminator. The lines of the
        // file go first and the text from the command line last.
        QCOMPARE(par.lerAteTerminar(p), QByteArray("0000001230000001001R1012%\r0000004560000001002R1008%\rZ\r"));
        QCOMPARE(p.exitCode(), 0);
    }

    void aplipack_data()
    {
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<QList<QByteArray>>("recebidas");
        QTest::newRow("uma caixa") << QStringList{"AB1234567C000123R05 1.234"} << QList<QByteArray>{"AB1234567C000123R05 1.234"};
        QTest::newRow("caixa e etiqueta nao lida")
            << QStringList{"AB1234567C000123R05 1.234", "NO LEIDO", "AB7654321C000456R1212.50"}
            << QList<QByteArray>{"AB1234567C000123R05 1.234", "NO LEIDO", "AB7654321C000456R1212.50"};
        // Two equal messages in a row are both sent; nothing is dropped as a repeat.
        QTest::newRow("repetida vai de novo") << QStringList{"M", "M"} << QList<QByteArray>{"M", "M"};
        QTest::newRow("acentos na pagina da estacao") << QStringList{QStringLiteral("NÃO LIDO ç")}
                                                      << QList<QByteArray>{"N\xC3O LIDO \xE7"};
    }

    // Each message arrives alone, as its bytes with no line end, and the program ends after it.
    void aplipack()
    {
        QFETCH(QStringList, mensagens);
        QFETCH(QList<QByteArray>, recebidas);
        QProcess p;
        // TCP keeps no boundaries between messages, so the 300 ms between them are what lets each
        // read below find exactly one. With a much shorter interval two messages could arrive in
        // one read and the comparison would fail.
        p.start(APLIPACK, QStringList{"--porta", "0", "--intervalo", "300", "--espera", "200"} + mensagens);
        QVERIFY(p.waitForReadyRead(PRAZO_MS));
        // The program names its port in the first line, for example "porta 41234", and the number
        // starts after six characters. Reading that line here also takes it out of the output
        // compared at the end.
        const QByteArray primeira = p.readLine();
        QVERIFY2(primeira.startsWith("porta "), primeira.constData());
        const quint16 porta = quint16(primeira.mid(6).trimmed().toUInt());
        QVERIFY(porta != 0);
        QTcpSocket cliente;
        cliente.connectToHost(QStringLiteral("127.0.0.1"), porta);
        QVERIFY(cliente.waitForConnected(PRAZO_MS));
        for (const QByteArray &esperada : recebidas) {
            QVERIFY(cliente.waitForReadyRead(PRAZO_MS));
            QCOMPARE(cliente.readAll(), esperada);
        }
        QVERIFY(p.waitForFinished(PRAZO_MS));
        QCOMPARE(p.exitCode(), 0);
        QString saida = QStringLiteral("conectado\n");
        for (const QString &m : mensagens)
            saida += "-> " + m + "\n";
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), saida);
        // By now the program has ended, so anything still arriving would be a line end or a
        // message too many.
        QVERIFY(!cliente.waitForReadyRead(100));
    }

    // Every connected client gets each message; none is sent before a client is there.
    void aplipackParaTodosOsClientes()
    {
        ServidorAplipack servidor({"A", "B"});
        servidor.setAtrasoMs(300);
        servidor.setIntervaloMs(300);
        // The spies are created before the server starts to listen, so no signal can be missed and
        // the zero count below means that nothing was sent.
        QSignalSpy enviadas(&servidor, &ServidorAplipack::mensagemEnviada);
        QSignalSpy terminou(&servidor, &ServidorAplipack::terminou);
        QString erro;
        QVERIFY2(servidor.escutar(0, &erro), qPrintable(erro));
        // 400 ms is longer than the 300 ms delay. If the delay ran from the start of listening
        // instead of from a client's arrival, the first message would already have gone.
        QTest::qWait(400);
        QCOMPARE(enviadas.size(), 0);
        QTcpSocket um, outro;
        um.connectToHost(QStringLiteral("127.0.0.1"), servidor.porta());
        outro.connectToHost(QStringLiteral("127.0.0.1"), servidor.porta());
        // The server lives in this thread, so it accepts connections only while events are
        // processed, which the QTRY macros do as they wait. The 300 ms delay leaves time for both
        // clients to be in place before the first message.
        QTRY_COMPARE(servidor.clientes(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(terminou.size(), 1, PRAZO_MS);
        // Two messages of one byte for each of two clients make 4 bytes. The sum is awaited
        // because the end signal tells that the server has sent them, not that they have reached
        // the sockets.
        QTRY_COMPARE(um.bytesAvailable() + outro.bytesAvailable(), 4);
        QCOMPARE(um.readAll(), QByteArray("AB"));
        QCOMPARE(outro.readAll(), QByteArray("AB"));
    }

    // With the station gone the messages wait; the next station to connect gets the rest.
    void aplipackPausaSemClientes()
    {
        ServidorAplipack servidor({"A", "B"});
        servidor.setIntervaloMs(300);
        QString erro;
        QVERIFY2(servidor.escutar(0, &erro), qPrintable(erro));
        QSignalSpy enviadas(&servidor, &ServidorAplipack::mensagemEnviada);
        {
            QTcpSocket primeiro;
            primeiro.connectToHost(QStringLiteral("127.0.0.1"), servidor.porta());
            QTRY_COMPARE(enviadas.size(), 1);
            QTRY_COMPARE(primeiro.bytesAvailable(), 1);
            QCOMPARE(primeiro.readAll(), QByteArray("A"));
            primeiro.disconnectFromHost();
            // The server has to have noticed the departure before the pause is measured. Until
            // then it still counts a client and could send B to a closed connection.
            QTRY_COMPARE(servidor.clientes(), 0);
        }
        // Twice the interval passes with nobody connected. A timer that kept running would have
        // sent B in that time, and the count would be 2.
        QTest::qWait(600);
        QCOMPARE(enviadas.size(), 1);
        QTcpSocket segundo;
        segundo.connectToHost(QStringLiteral("127.0.0.1"), servidor.porta());
        // The second client receives just B: the position in the list survives the change of
        // client, and A is not repeated.
        QTRY_COMPARE_WITH_TIMEOUT(segundo.bytesAvailable(), 1, PRAZO_MS);
        QCOMPARE(segundo.readAll(), QByteArray("B"));
    }
};

// Gives the tests a QCoreApplication, whose event loop the in-process server needs, without
// requiring a display.
QTEST_GUILESS_MAIN(TstSimuladores)
#include "tst_simuladores.moc"
