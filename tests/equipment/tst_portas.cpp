// Serial and TCP client links, the packet framer and the port routines. Serial ports are
// socat pseudo-terminal pairs: the station opens one end under a COM name mapped in the
// station's INI, the test plays the device on the other end.
#include "ParPty.h"
#include "BuscaPortaBalanca.h"
#include "ConfiguracaoLigacao.h"
#include "EsperaConexao.h"
#include "FabricaLigacoes.h"
#include "LigacaoClienteTcp.h"
#include "LigacaoPortaSerial.h"
#include "LigacaoServidorTcp.h"
#include "MapeamentoPortas.h"
#include "MontadorMensagens.h"
#include "PacoteDados.h"
#include "RotinasPorta.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSerialPort>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <atomic>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

using Bytes = QList<QByteArray>;
// Q_DECLARE_METATYPE lets QVariant carry these types, which QTest::addColumn and QFETCH need for
// the bitsParada and paridadeEFluxo tables. The macro specialises a Qt template, so it has to stay
// at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(ConfiguracaoLigacao::BitsParada)
Q_DECLARE_METATYPE(TParidadePeriferico)
Q_DECLARE_METATYPE(TControleFluxo)

namespace {

const QByteArray STX("\x02");

// A terminal opened with open(2), closed with the object.
class Descritor {
public:
    // O_NOCTTY keeps the opened terminal from becoming the test process's controlling terminal. A
    // failed open is not reported here: it leaves fd at -1, which callers test where it matters.
    // portaOcupadaNaoExiste relies on this, passing an empty path when it wants no descriptor
    // open.
    explicit Descritor(const QString &caminho) : fd(::open(QFile::encodeName(caminho).constData(), O_RDWR | O_NOCTTY)) {}
    ~Descritor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Copying is barred because two owners of the same number would both close it, and the second
    // close could hit a descriptor opened by someone else in between.
    Descritor(const Descritor &) = delete;
    Descritor &operator=(const Descritor &) = delete;

    // True means a single write took the whole buffer. A short write counts as failure and is not
    // retried, and so does a write on a descriptor that did not open, since write then returns -1.
    bool escrever(const QByteArray &dados) const { return ::write(fd, dados.constData(), dados.size()) == dados.size(); }

    // Reads until the line goes quiet. esperaMs is the patience for the first byte; once something
    // has arrived, 50 ms of silence ends the read. With ler(1000), an answer comes back about 50
    // ms after its last byte, while a mute line costs the full second and gives an empty array.
    QByteArray ler(int esperaMs) const
    {
        QByteArray tudo;
        pollfd p{fd, POLLIN, 0};
        while (::poll(&p, 1, esperaMs) > 0) {
            char bloco[256];
            const ssize_t n = ::read(fd, bloco, sizeof bloco);
            // poll also wakes for a hang-up or an error, which POLLIN does not ask for. Without
            // this exit on end of file or a failed read, the loop would spin on such a descriptor.
            if (n <= 0)
                break;
            tudo.append(bloco, n);
            esperaMs = 50;
        }
        return tudo;
    }

    // Public so that a test can check the open and call flock on the descriptor directly. Being
    // const, it stays the number that the destructor closes.
    const int fd;
};

// A scale that sends its frame every few milliseconds, as real ones do, on its own thread so
// that it keeps talking while the station blocks in its port probe.
class BalancaContinua {
public:
    // The default frame is the byte 0x02, a space, seven digits and a carriage return. The space
    // also ends the hex escape; a digit straight after \x02 would be taken into it. Sending starts
    // as soon as the object is built.
    explicit BalancaContinua(const QString &caminho, const QByteArray &quadro = QByteArray("\x02 0012345\r"))
        : m_porta(caminho), m_quadro(quadro), m_thread([this] { emitir(); })
    {
    }
    // The flag has to be set before the join, or the join would wait for ever. The join has to
    // happen here in the body, before the members go: the thread still writes through m_porta, and
    // destroying a std::thread that is still joinable ends the program.
    ~BalancaContinua()
    {
        m_parar.store(true);
        m_thread.join();
    }

private:
    void emitir()
    {
        // The flag is looked at once per frame, so the destructor waits about one 5 ms pause for
        // the thread to leave. The result of the write is ignored, because a frame that did not
        // get through is followed by the next one.
        while (!m_parar.load()) {
            m_porta.escrever(m_quadro);
            QThread::msleep(5);
        }
    }

    Descritor m_porta;
    const QByteArray m_quadro;
    std::atomic<bool> m_parar{false}; // set by the test's thread, read by the sender's
    // Declared last on purpose: members are built in declaration order, so the descriptor, the
    // frame and the stop flag are ready before the thread starts to use them. Moving it up would
    // let emitir read members that do not exist yet.
    std::thread m_thread;
};

// A complete serial scale record at 9600 bits per second, 8 data bits, no parity and 1 stop bit.
// Tests start from it and change just the fields they are about, so a new default here shifts the
// starting point of many tests at once.
TParametrizacaoPeriferico parametrosBalanca(const QString &porta)
{
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.SerialBalanca.Porta = porta;
    p.SerialBalanca.BitsSegundos = 9600;
    p.SerialBalanca.BitsDados = 8;
    p.SerialBalanca.BitsParada = 1;
    p.SerialBalanca.Paridade = ppNenhum;
    p.SerialBalanca.ControleFluxo = cfNenhum;
    p.balancaComunicacao = QStringLiteral("S");
    p.id_parametro_balanca_item = 77.0;
    return p;
}

// The record keeps TCP ports in 16 bits, so the scale's server must listen below 32768,
// where the system never hands out ports of its own.
bool escutarAbaixoDe32768(QTcpServer &servidor)
{
    // Candidates run from 20000 to 31999, which fits a signed 16-bit field. The process id picks
    // the starting point, so test programs running side by side tend to begin apart: id 25000
    // gives 25000 % 12000 = 1000, hence port 21000, then 21001 and so on. After 2000 busy ports it
    // gives up and returns false.
    for (int i = 0; i < 2000; ++i) {
        if (servidor.listen(QHostAddress::LocalHost, quint16(20000 + (getpid() + i) % 12000)))
            return true;
    }
    return false;
}

} // namespace

// Qt Test runs the private slots in declaration order. A slot ending in _data fills the table for
// the slot of the same name, which then runs once per row. init runs before each test function and
// each row, so rows do not share pty pairs, COM mappings or the written PORT.INI.
class TstPortas : public QObject {
    Q_OBJECT
private:
    // Holds the station's INI, the pty names and the temporary folder, and is deleted with the
    // object. It is declared before m_pares so that the pairs, destroyed first, still find their
    // folder in place.
    QTemporaryDir m_pasta;
    // Owns the pairs made by novoPar. The unique_ptr keeps each pair at a fixed address while the
    // vector grows, so the raw pointers handed out earlier in a test stay valid until init or
    // cleanupTestCase clears the vector.
    std::vector<std::unique_ptr<ParPty>> m_pares;

    QString ini() const { return m_pasta.filePath(QStringLiteral("station.ini")); }
    // Where DesconectarPeriferico writes its settings file during the tests. The path follows from
    // TMPDIR, which initTestCase points at the tmp folder, plus the TELBRANO folder that
    // PastaTemporaria adds.
    QString portIni() const { return m_pasta.filePath(QStringLiteral("tmp/TELBRANO/PORT.INI")); }

    // Every COM name the tests may touch goes to a path that does not exist, so nothing here
    // ever opens the machine's own serial ports.
    void mapearTodasAusentes()
    {
        QSettings s(ini(), QSettings::IniFormat);
        // The whole group goes first, because the loop below rewrites COM names alone: an entry
        // such as LEITOR, added by an earlier test, would otherwise survive. The changes are
        // written out when s leaves the scope.
        s.remove(QStringLiteral("portas_seriais"));
        // The range has to cover the COM names used by the tests and by the scale search, which
        // reaches COM20 in detectarPortaSemBalanca. A name outside it would fall back to a real
        // /dev/ttyS device.
        for (int n = 1; n <= 20; ++n)
            s.setValue(QStringLiteral("portas_seriais/COM%1").arg(n), m_pasta.filePath(QStringLiteral("ausente-%1").arg(n)));
    }

    // Overwrites the entry that mapearTodasAusentes made, so one name leads to a pty while its
    // neighbours stay absent. QSettings saves when it goes out of scope, so the mapping is in the
    // file once this returns.
    void mapear(const QString &nome, const QString &dispositivo)
    {
        QSettings s(ini(), QSettings::IniFormat);
        s.setValue(QStringLiteral("portas_seriais/") + nome, dispositivo);
    }

    // A new pty pair whose station end answers to `nome`.
    ParPty *novoPar(const QString &nome)
    {
        // The current count is appended to keep the base names apart in the shared folder. Calls
        // for COM8, COM4 and COM6 after a clear give COM80, COM41 and COM62. These names are for
        // the files; the station knows the pair by `nome`.
        m_pares.push_back(std::make_unique<ParPty>(m_pasta.path(), nome + QString::number(m_pares.size())));
        ParPty *par = m_pares.back().get();
        // On failure the caller gets a null pointer and `nome` keeps its mapping to an absent
        // path. Callers wrap the result in QVERIFY before using it, which stops the test there.
        if (!par->pronto())
            return nullptr;
        mapear(nome, par->estacao);
        return par;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_pasta.isValid());
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty(), "socat is not installed");
        // Both variables are set before the first test, so the station code finds its INI and its
        // temporary folder inside m_pasta rather than in the user's own places. The tmp folder is
        // created before TMPDIR names it. A failed check in this slot keeps the tests from
        // running.
        qputenv("ORVEX_STATION_INI", QFile::encodeName(ini()));
        QVERIFY(QDir().mkpath(m_pasta.filePath(QStringLiteral("tmp"))));
        qputenv("TMPDIR", QFile::encodeName(m_pasta.filePath(QStringLiteral("tmp"))));
    }

    void init()
    {
        // The old pairs go first, which ends their terminals before the names that led to them are
        // mapped away.
        m_pares.clear();
        mapearTodasAusentes();
        // PORT.INI may have been left as a folder by the blocked row of desconectar, or as a plain
        // file by a test that closed an open port. QFile::remove does not delete a folder, so both
        // removals are needed.
        QDir(portIni()).removeRecursively();
        QFile::remove(portIni());
    }

    void cleanupTestCase()
    {
        // init clears pairs just before the next test, so those of the last test would otherwise
        // stay alive until the object itself is destroyed.
        m_pares.clear();
    }

    // ---- settings tables, without a device ----

    void velocidade_data()
    {
        // One rate is converted twice, once with the scale's table and once with the reader's.
        // Where the columns differ, the rate is known to the scale alone: 1200 becomes 1200 for
        // the scale, while the reader keeps the 4800 it had.
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("balanca");
        QTest::addColumn<int>("leitor");
        // The port starts at 4800: that value back means "left unchanged".
        QTest::newRow("1200 só na balança") << 1200 << 1200 << 4800;
        QTest::newRow("110 só na balança") << 110 << 110 << 4800;
        QTest::newRow("2400 nas duas") << 2400 << 2400 << 2400;
        QTest::newRow("14400 nas duas") << 14400 << 14400 << 14400;
        QTest::newRow("38400 nas duas") << 38400 << 38400 << 38400;
        QTest::newRow("56000 só na balança") << 56000 << 56000 << 4800;
        QTest::newRow("115200 só na balança") << 115200 << 115200 << 4800;
        QTest::newRow("256000 só na balança") << 256000 << 256000 << 4800;
        QTest::newRow("zero em nenhuma") << 0 << 4800 << 4800;
        // 57601 shows that a rate has to match exactly; it is not rounded to a neighbour. Zero and
        // negative values take the same way out and leave the speed alone.
        QTest::newRow("fora da tabela") << 57601 << 4800 << 4800;
        QTest::newRow("negativo") << -9600 << 4800 << 4800;
    }

    void velocidade()
    {
        QFETCH(int, bits);
        QFETCH(int, balanca);
        QFETCH(int, leitor);
        ConfiguracaoLigacao base;
        base.velocidade = 4800;
        ParametrosSerial s;
        s.BitsSegundos = bits;
        // Both conversions start from the same `base`, so the second result cannot be affected by
        // the first. The speed kind in the third argument decides which rates are accepted.
        QCOMPARE(ConfiguracaoSerial(base, s, VelocidadeBalanca).velocidade, balanca);
        QCOMPARE(ConfiguracaoSerial(base, s, VelocidadeLeitor).velocidade, leitor);
    }

    void bitsDados_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("esperado");
        // The starting configuration holds 6 data bits. Values from 5 to 8 replace it, while 4, 9
        // and 0 lie outside the range and give 6 back, meaning the setting was left as it was.
        QTest::newRow("5") << 5 << 5;
        QTest::newRow("6") << 6 << 6;
        QTest::newRow("7") << 7 << 7;
        QTest::newRow("8") << 8 << 8;
        QTest::newRow("4 deixa como está") << 4 << 6;
        QTest::newRow("9 deixa como está") << 9 << 6;
        QTest::newRow("0 deixa como está") << 0 << 6;
    }

    void bitsDados()
    {
        QFETCH(int, bits);
        QFETCH(int, esperado);
        ConfiguracaoLigacao base;
        base.bitsDados = 6;
        ParametrosSerial s;
        s.BitsDados = bits;
        QCOMPARE(ConfiguracaoSerial(base, s, VelocidadeBalanca).bitsDados, esperado);
    }

    void bitsParada_data()
    {
        QTest::addColumn<double>("bits");
        QTest::addColumn<ConfiguracaoLigacao::BitsParada>("esperado");
        // Stop bits follow another rule than speed and data bits: an unknown value does not keep
        // the old setting. 1 and 1.5 have their own results, and the other values tried, 0 and 2.5
        // among them, end as two stop bits.
        QTest::newRow("1") << 1.0 << ConfiguracaoLigacao::BitsParada::Um;
        QTest::newRow("1.5") << 1.5 << ConfiguracaoLigacao::BitsParada::UmEMeio;
        QTest::newRow("2") << 2.0 << ConfiguracaoLigacao::BitsParada::Dois;
        QTest::newRow("0") << 0.0 << ConfiguracaoLigacao::BitsParada::Dois;
        QTest::newRow("2.5") << 2.5 << ConfiguracaoLigacao::BitsParada::Dois;
    }

    void bitsParada()
    {
        QFETCH(double, bits);
        QFETCH(ConfiguracaoLigacao::BitsParada, esperado);
        ParametrosSerial s;
        s.BitsParada = bits;
        QCOMPARE(ConfiguracaoSerial(ConfiguracaoLigacao(), s, VelocidadeBalanca).bitsParada, esperado);
    }

    // The record's parity and flow control reach the serial port itself, and the port's
    // settings file keeps the names it has always written.
    void paridadeEFluxo_data()
    {
        // Each row names one setting three times: as the record holds it, as QSerialPort must
        // report it, and as the word written to PORT.INI. The words carry no accents (Impar,
        // Espaco) and are compared exactly, so changing their spelling changes the file format.
        QTest::addColumn<TParidadePeriferico>("paridade");
        QTest::addColumn<QSerialPort::Parity>("paridadePorta");
        QTest::addColumn<QString>("paridadeArquivo");
        QTest::addColumn<TControleFluxo>("fluxo");
        QTest::addColumn<QSerialPort::FlowControl>("fluxoPorta");
        QTest::addColumn<QString>("fluxoArquivo");
        QTest::newRow("nenhuma, nenhum") << ppNenhum << QSerialPort::NoParity << "Nenhuma" << cfNenhum
                                         << QSerialPort::NoFlowControl << "Nenhum";
        QTest::newRow("par, hardware") << ppPar << QSerialPort::EvenParity << "Par" << cfHardware
                                       << QSerialPort::HardwareControl << "Hardware";
        QTest::newRow("ímpar, software") << ppImpar << QSerialPort::OddParity << "Impar" << cfSoftware
                                         << QSerialPort::SoftwareControl << "Software";
        QTest::newRow("marca") << ppMarca << QSerialPort::MarkParity << "Marca" << cfNenhum
                               << QSerialPort::NoFlowControl << "Nenhum";
        QTest::newRow("espaço") << ppEspaco << QSerialPort::SpaceParity << "Espaco" << cfNenhum
                                << QSerialPort::NoFlowControl << "Nenhum";
    }

    void paridadeEFluxo()
    {
        QFETCH(TParidadePeriferico, paridade);
        QFETCH(QSerialPort::Parity, paridadePorta);
        QFETCH(QString, paridadeArquivo);
        QFETCH(TControleFluxo, fluxo);
        QFETCH(QSerialPort::FlowControl, fluxoPorta);
        QFETCH(QString, fluxoArquivo);
        ParPty *par = novoPar(QStringLiteral("COM5"));
        QVERIFY(par);
        ParametrosSerial s;
        s.Porta = QStringLiteral("COM5");
        s.Paridade = paridade;
        s.ControleFluxo = fluxo;
        // Starting from serialPadrao leaves speed and data bits to the record's own defaults and
        // the base, so the two comparisons below concern just the fields this row sets.
        const ConfiguracaoLigacao c = ConfiguracaoSerial(LigacaoPortaSerial::serialPadrao(), s, VelocidadeBalanca);
        QCOMPARE(c.paridade, paridade);
        QCOMPARE(c.fluxo, fluxo);
        LigacaoPortaSerial porta(c);
        QVERIFY(porta.abrir(nullptr));
        // The link keeps its QSerialPort as a QObject child, which lets the test look at the real
        // port's settings without an accessor. They are read while the port is still open, before
        // DesconectarPeriferico closes it.
        const QSerialPort *serial = porta.findChild<QSerialPort *>();
        QVERIFY(serial);
        QCOMPARE(serial->parity(), paridadePorta);
        QCOMPARE(serial->flowControl(), fluxoPorta);
        // Closing through this routine is what writes PORT.INI, so the file can be read only after
        // this call.
        DesconectarPeriferico(&porta);
        QSettings lido(portIni(), QSettings::IniFormat);
        QCOMPARE(lido.value(QStringLiteral("COM5/Paridade")).toString(), paridadeArquivo);
        QCOMPARE(lido.value(QStringLiteral("COM5/ControleFluxo")).toString(), fluxoArquivo);
    }

    void configuracaoTomaAPortaDoGrupo()
    {
        ParametrosSerial s;
        s.Porta = QStringLiteral("COM3");
        // The record gives nothing but a port name here. The conversion still has to set the link
        // type to Serial, since FabricaLigacoes picks the class of link from that type.
        const ConfiguracaoLigacao c = ConfiguracaoSerial(ConfiguracaoLigacao(), s, VelocidadeBalanca);
        QCOMPARE(c.portaSerial, QStringLiteral("COM3"));
        QCOMPARE(c.tipo, ConfiguracaoLigacao::Tipo::Serial);
    }

    // ---- port names ----

    void mapeamento_data()
    {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("destino");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("esperado");
        // Without a mapping, COMn becomes /dev/ttyS(n-1), so COM1 is ttyS0 and COM10 is ttyS9. The
        // name is trimmed and its case ignored. An INI entry for the same name takes precedence
        // over this rule.
        QTest::newRow("COM1 é ttyS0") << "" << "" << "COM1" << "/dev/ttyS0";
        QTest::newRow("COM10 é ttyS9") << "" << "" << "COM10" << "/dev/ttyS9";
        QTest::newRow("minúsculas e brancos") << "" << "" << " com2 " << "/dev/ttyS1";
        QTest::newRow("mapeada") << "COM3" << "/dev/ttyUSB0" << "COM3" << "/dev/ttyUSB0";
        QTest::newRow("chave em minúsculas") << "com3" << "/dev/ttyUSB0" << "COM3" << "/dev/ttyUSB0";
        QTest::newRow("outra mapeada não muda COM3") << "COM4" << "/dev/ttyUSB0" << "COM3" << "/dev/ttyS2";
        QTest::newRow("nome qualquer mapeado") << "BALANCA" << "/dev/ttyACM0" << "BALANCA" << "/dev/ttyACM0";
        // Names that are not COM ports still resolve: a full path stays as it is, and a bare name
        // gets /dev/ in front. COM0 belongs here too, because the n-1 rule would give -1; it
        // becomes /dev/COM0. A name of blanks gives an empty path.
        QTest::newRow("caminho completo") << "" << "" << "/dev/ttyUSB1" << "/dev/ttyUSB1";
        QTest::newRow("nome de dispositivo") << "" << "" << "ttyUSB1" << "/dev/ttyUSB1";
        QTest::newRow("COM0 não é uma COM") << "" << "" << "COM0" << "/dev/COM0";
        QTest::newRow("vazio") << "" << "" << "  " << "";
    }

    void mapeamento()
    {
        QFETCH(QString, chave);
        QFETCH(QString, destino);
        QFETCH(QString, nome);
        QFETCH(QString, esperado);
        // The shared station.ini maps COM1 to COM20 to absent paths, which would hide the default
        // rule. This test therefore uses an INI of its own and deletes it first, so no entry from
        // the previous row remains.
        const QString proprio = m_pasta.filePath(QStringLiteral("mapeamento.ini"));
        QFile::remove(proprio);
        if (!chave.isEmpty()) {
            QSettings s(proprio, QSettings::IniFormat);
            s.setValue(QStringLiteral("portas_seriais/") + chave, destino);
        }
        qputenv("ORVEX_STATION_INI", QFile::encodeName(proprio));
        const QString obtido = MapeamentoPortas::dispositivo(nome);
        // The shared INI is put back before the comparison, because a failing QCOMPARE returns
        // from the slot at once and later tests would then go on reading mapeamento.ini.
        qputenv("ORVEX_STATION_INI", QFile::encodeName(ini()));
        QCOMPARE(obtido, esperado);
    }

    // ---- packet framer ----

    void pacote_data()
    {
        // `leituras` lists the chunks as they come off the line and `esperado` the packets
        // delivered, without their start and end texts. Chunk borders and packet borders are
        // independent, which is what the split rows check.
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<Bytes>("leituras");
        QTest::addColumn<Bytes>("esperado");
        const QString stx(QChar(2));
        const QString cr(QChar(13));
        QTest::newRow("início e fim") << stx << cr << Bytes{"\x02 123\r"} << Bytes{" 123"};
        // The literals are cut after \x02 because a hex escape takes in the hex digits that
        // follow: "\x021" would be a single character instead of the start byte and a 1.
        QTest::newRow("dois pacotes numa leitura") << stx << cr << Bytes{"\x02" "1\r\x02" "2\r"} << Bytes{"1", "2"};
        QTest::newRow("pacote partido entre leituras")
            << stx << cr << Bytes{"\x02 12", "3\r\x02 4", "56\r"} << Bytes{" 123", " 456"};
        // The start << is split between the first two reads and the end >> between the last two. A
        // framer that searched one read at a time would find neither, so the tail of a read has to
        // be kept until the next one.
        QTest::newRow("textos partidos entre leituras")
            << "<<" << ">>" << Bytes{"xx<", "<abc>", ">"} << Bytes{"abc"};
        QTest::newRow("lixo antes do início") << stx << cr << Bytes{"lixo\r 99\r\x02 7\r"} << Bytes{" 7"};
        QTest::newRow("novo início recomeça o pacote") << stx << cr << Bytes{"\x02 12\x02 34\r"} << Bytes{" 34"};
        QTest::newRow("sem início") << "" << cr << Bytes{"ab\rcd", "e\r"} << Bytes{"ab", "cde"};
        QTest::newRow("sem início, fim partido") << "" << "\r\n" << Bytes{"ab\r", "\ncd\r\n"} << Bytes{"ab", "cd"};
        // Without an end text, a packet closes at the next start or at the end of the read. "ab"
        // goes out with the first read. In the second, "cd" precedes a start and is dropped, "ef"
        // is closed by the next start, and "gh" leaves with the end of the read.
        QTest::newRow("sem fim") << stx << "" << Bytes{"\x02" "ab", "cd\x02" "ef\x02" "gh"} << Bytes{"ab", "ef", "gh"};
        QTest::newRow("sem fim, início no fim da leitura") << stx << "" << Bytes{"xx\x02", "ab"} << Bytes{"ab"};
        QTest::newRow("sem textos") << "" << "" << Bytes{"ab", "cd"} << Bytes{"ab", "cd"};
        // A start followed directly by an end holds nothing and gives no signal, so receivers need
        // not expect an empty packet from it.
        QTest::newRow("pacote vazio não é entregue") << stx << cr << Bytes{"\x02\r\x02x\r"} << Bytes{"x"};
        // With one text for both roles the occurrences alternate: the first | opens, the second
        // closes, the third opens again. Reading the closing | as a new start as well would
        // misplace the second packet.
        QTest::newRow("mesmo texto no início e no fim") << "|" << "|" << Bytes{"|ab||cd|"} << Bytes{"ab", "cd"};
        // The configured texts are Unicode strings, but the device sends single bytes. « and »
        // have to match 0xAB and 0xBB, not the two-byte forms UTF-8 would give.
        QTest::newRow("textos em Windows-1252")
            << QString::fromUtf8("«") << QString::fromUtf8("»") << Bytes{"\xAB" "peso\xBB"} << Bytes{"peso"};
    }

    void pacote()
    {
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        QFETCH(Bytes, leituras);
        QFETCH(Bytes, esperado);
        PacoteDados pacotes;
        pacotes.definirTextos(inicio, fim);
        Bytes obtidos;
        // Sender and receiver share a thread, so the lambda runs inside receber and `obtidos` is
        // complete when the loop ends, with no need to wait on the event loop.
        connect(&pacotes, &PacoteDados::pacote, this, [&obtidos](const QByteArray &p) { obtidos << p; });
        for (const QByteArray &leitura : std::as_const(leituras))
            pacotes.receber(leitura);
        QCOMPARE(obtidos, esperado);
    }

    void pacoteSemFimFicaLimitado_data()
    {
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<QByteArray>("retomada");
        // `retomada` is what arrives once the device behaves again. Its first carriage return
        // closes the overlong text, and the rest is one whole packet "ok", with a start byte in
        // this row and without one in the next.
        QTest::newRow("início e fim") << QString(QChar(2)) << QString(QChar(13)) << QByteArray("\r\x02ok\r");
        QTest::newRow("só fim") << QString() << QString(QChar(13)) << QByteArray("\rok\r");
    }

    void pacoteSemFimFicaLimitado()
    {
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        QFETCH(QByteArray, retomada);
        // A limit of 64 bytes replaces the default so that the overflow comes quickly.
        PacoteDados pacotes(nullptr, 64);
        pacotes.definirTextos(inicio, fim);
        Bytes obtidos;
        connect(&pacotes, &PacoteDados::pacote, this, [&obtidos](const QByteArray &p) { obtidos << p; });
        // Opens a packet in the row that has a start text. In the row with just an end text, this
        // byte is ordinary content of the text that overflows.
        pacotes.receber(STX);
        qsizetype maior = 0;
        // 37 does not divide 64, so the limit is crossed in the middle of a chunk: 37 bytes, then
        // 74. About 37,000 bytes go in altogether, and the largest amount held is sampled after
        // each chunk.
        for (int i = 0; i < 1000; ++i) {
            pacotes.receber(QByteArray(37, 'x'));
            maior = qMax(maior, pacotes.pendente());
        }
        QVERIFY2(maior <= 64, qPrintable(QString::number(maior)));
        QVERIFY(obtidos.isEmpty());
        // The cut-off tail is not a packet; the next whole one is.
        pacotes.receber(QByteArray("tail") + retomada);
        QCOMPARE(obtidos, Bytes{"ok"});
    }

    void pacoteTrocaDeLigacao()
    {
        LigacaoPortaSerial primeira, segunda;
        PacoteDados pacotes;
        pacotes.definirTextos(QString(), QStringLiteral("\r"));
        Bytes obtidos;
        connect(&pacotes, &PacoteDados::pacote, this, [&obtidos](const QByteArray &p) { obtidos << p; });
        pacotes.anexar(&primeira);
        pacotes.anexar(&segunda);
        // The signals are emitted by hand, so neither link has to be open. Attaching the second
        // link must detach the first; otherwise the late "velho" would be delivered as a packet
        // ahead of "novo".
        emit primeira.recebido("velho\r");
        emit segunda.recebido("novo\r");
        QCOMPARE(obtidos, Bytes{"novo"});
    }

    // ---- supplier messages over TCP ----

    void mensagens_data()
    {
        QTest::addColumn<int>("tamanhoFixo");
        QTest::addColumn<Bytes>("leituras");
        QTest::addColumn<Bytes>("esperado");
        QTest::addColumn<QByteArray>("naPausa");     // what the quiet line closes
        QTest::addColumn<QByteArray>("descartados"); // dropped between messages
        // Both samples have 31 characters, with the % at position 25 and the closing g at the end.
        // The cuts used below follow from that: left(25) stops right after the %, before the
        // weight.
        const QByteArray r1 = "0000001230000001001R1012%15500g";
        const QByteArray r2 = "0000001230000001002R1012%16250g";
        const QByteArray nada;
        QTest::newRow("leitura inteira") << 0 << Bytes{r1} << Bytes{r1} << nada << nada;
        QTest::newRow("leitura partida em duas") << 0 << Bytes{r1.left(13), r1.mid(13)} << Bytes{r1} << nada << nada;
        QTest::newRow("partida antes do g") << 0 << Bytes{r1.chopped(1), "g"} << Bytes{r1} << nada << nada;
        QTest::newRow("byte a byte") << 0 << [&] {
            Bytes b;
            for (char c : r1)
                b << QByteArray(1, c);
            return b;
        }() << Bytes{r1} << nada << nada;
        // Messages are found by their content, not by how TCP groups the bytes. Two readings in
        // one chunk come out as two messages, and one and a half give the first at once while the
        // rest waits for its missing bytes.
        QTest::newRow("duas leituras numa só") << 0 << Bytes{r1 + r2} << Bytes{r1, r2} << nada << nada;
        QTest::newRow("uma e meia, depois o resto") << 0 << Bytes{r1 + r2.left(20), r2.mid(20)} << Bytes{r1, r2} << nada
                                                    << nada;
        QTest::newRow("peso não numérico termina no g")
            << 0 << Bytes{"0000001230000001001R1012%15x0g" + r2} << Bytes{"0000001230000001001R1012%15x0g", r2} << nada
            << nada;
        // The first reading ends right after its %, and the next begins with digits that could
        // pass for its weight. They still have to come out as two messages: the 25 characters and
        // then r2 whole.
        QTest::newRow("leitura sem peso e a seguinte") << 0 << Bytes{r1.left(25) + r2} << Bytes{r1.left(25), r2} << nada
                                                       << nada;
        // A supplier's error word is found anywhere in its text: the whole text is one message.
        QTest::newRow("palavra de erro dentro do texto") << 0 << Bytes{"xxERRO10yy"} << Bytes{} << QByteArray("xxERRO10yy")
                                                         << nada;
        QTest::newRow("texto de erro em duas leituras") << 0 << Bytes{"xxERRO10", "yy"} << Bytes{}
                                                        << QByteArray("xxERRO10yy") << nada;
        QTest::newRow("palavras de erro juntas e uma leitura")
            << 0 << Bytes{"ERRO10ERRO11ERRO2" + r1} << Bytes{"ERRO10ERRO11ERRO2", r1} << nada << nada;
        QTest::newRow("texto antes de uma leitura") << 0 << Bytes{"lixo" + r1 + "ERRO2"} << Bytes{"lixo", r1}
                                                    << QByteArray("ERRO2") << nada;
        // The reading begins with 0, so the joined text starts like the longer word ERRO10. The
        // full reading after it settles the matter: the result is ERRO1 and r1, with no digit
        // taken from r1.
        QTest::newRow("ERRO1 seguido de leitura") << 0 << Bytes{"ERRO1" + r1} << Bytes{"ERRO1", r1} << nada << nada;
        QTest::newRow("ERRO1 e leitura partida") << 0 << Bytes{"ERRO1" + r1.left(10), r1.mid(10)} << Bytes{"ERRO1", r1}
                                                 << nada << nada;
        // ERRO1 alone is ambiguous because a 0 may still follow and make it ERRO10, as the next
        // row shows. It is therefore held back from receber and comes out of encerrar, when the
        // line goes quiet.
        QTest::newRow("ERRO1 sozinho espera a pausa") << 0 << Bytes{"ERRO1"} << Bytes{} << QByteArray("ERRO1") << nada;
        QTest::newRow("ERRO1 e o 0 depois") << 0 << Bytes{"ERRO1", "0"} << Bytes{} << QByteArray("ERRO10") << nada;
        QTest::newRow("ERRO2 partido") << 0 << Bytes{"ER", "RO2"} << Bytes{} << QByteArray("ERRO2") << nada;
        QTest::newRow("meia leitura fica para a pausa") << 0 << Bytes{r1.left(20)} << Bytes{} << r1.left(20) << nada;
        // Line breaks end a message, which is why ERRO1 comes out here without waiting for the
        // pause. They are part of no message and are not counted among the dropped bytes, unlike
        // the NUL and blanks in the next rows.
        QTest::newRow("quebras de linha separam e somem")
            << 0 << Bytes{"\r\n" + r1 + "\r\n", "ERRO1\r\n\r\n"} << Bytes{r1, "ERRO1"} << nada << nada;
        QTest::newRow("NUL depois do g") << 0 << Bytes{r1 + QByteArray(1, '\0')} << Bytes{r1} << nada
                                         << QByteArray(1, '\0');
        // The length is given explicitly because a QByteArray built from a plain literal would
        // stop at the NUL. Dropped bytes add up across reads: three from the first chunk and one
        // from the second make the four expected.
        QTest::newRow("controles e brancos entre leituras")
            << 0 << Bytes{r1 + QByteArray("\0 \t", 3), QByteArray("\x7f", 1) + r2} << Bytes{r1, r2} << nada
            << QByteArray("\0 \t\x7f", 4);
        // Over the bound: one message cut at the bound, the rest dropped up to its end.
        QByteArray longo(5000, 'x');
        // The text is 5000 bytes long with its closing g in the last place. The first 4096 become
        // the message, the other 904 are dropped up to and including that g, and the reading that
        // follows comes through untouched.
        longo[100] = '%';
        longo[4999] = 'g';
        QTest::newRow("texto longo com %") << 0 << Bytes{longo + r1} << Bytes{longo.left(4096), r1} << nada << nada;
        QTest::newRow("texto longo em pedaços")
            << 0 << Bytes{longo.left(3000), longo.mid(3000, 1500), longo.mid(4500) + r1} << Bytes{longo.left(4096), r1}
            << nada << nada;
        // Nothing ends this text, yet its first 4096 bytes come out of receber as soon as the
        // bound is reached. By the time of the pause there is nothing left to close, so encerrar
        // gives an empty array.
        QTest::newRow("texto longo até a pausa") << 0 << Bytes{QByteArray(5000, 'y')} << Bytes{QByteArray(4096, 'y')}
                                                 << nada << nada;
        QTest::newRow("texto longo até a quebra de linha")
            << 0 << Bytes{QByteArray(5000, 'y') + "\r" + r1} << Bytes{QByteArray(4096, 'y'), r1} << nada << nada;
        // With a fixed size, messages are cut by length. The first is exactly 25 characters; the
        // second arrives as 21 and then 4. Neither needs an end mark.
        QTest::newRow("Aplipack pelo tamanho")
            << 25 << Bytes{"AB1234567C000123R05 1.234AB7654321C000456R12 2", "0.50"}
            << Bytes{"AB1234567C000123R05 1.234", "AB7654321C000456R12 20.50"} << nada << nada;
        // The no-read text has 11 characters and is recognised before the length counts. Cutting
        // at 25 would join it to the first 14 characters of the reading behind it.
        QTest::newRow("Aplipack NO LEIDO") << 25 << Bytes{"AA NO LEIDOAB1234567C000123R05 1.234"}
                                           << Bytes{"AA NO LEIDO", "AB1234567C000123R05 1.234"} << nada << nada;
        QTest::newRow("Aplipack curta espera a pausa") << 25 << Bytes{"AB1234567C"} << Bytes{} << QByteArray("AB1234567C")
                                                       << nada;
    }

    void mensagens()
    {
        QFETCH(int, tamanhoFixo);
        QFETCH(Bytes, leituras);
        QFETCH(Bytes, esperado);
        QFETCH(QByteArray, naPausa);
        QFETCH(QByteArray, descartados);
        MontadorMensagens montador(tamanhoFixo);
        Bytes obtidos;
        for (const QByteArray &leitura : std::as_const(leituras))
            obtidos << montador.receber(leitura);
        QCOMPARE(obtidos, esperado);
        // The order matters here: encerrar empties the assembler, so the dropped bytes are checked
        // before it and the emptiness after it. The count can be compared with the sample's size
        // because these rows drop few enough bytes for the sample to hold them all.
        QCOMPARE(montador.primeirosDescartados(), descartados);
        QCOMPARE(montador.descartados(), descartados.size());
        QCOMPARE(montador.encerrar(), naPausa);
        QCOMPARE(montador.pendente(), qsizetype(0));
        QVERIFY(!montador.mensagemAberta());
    }

    // A controller that never ends its text: held bytes stay under the limit, the text is one
    // message cut at the limit (the station refuses it and answers once), and what follows its
    // end comes through whole.
    void mensagemSemFimFicaLimitada()
    {
        MontadorMensagens montador(0, 64);
        Bytes obtidos;
        qsizetype maior = 0;
        // After the first chunk 37 bytes are held. The second makes 74, so the first 64 leave as
        // one message and the other 10 are dropped, as are the 98 chunks that follow. Hence one
        // message in total, and a held amount that stays strictly below 64.
        for (int i = 0; i < 100; ++i) {
            obtidos << montador.receber(QByteArray(37, 'x'));
            maior = qMax(maior, montador.pendente());
        }
        QVERIFY2(maior < 64, qPrintable(QString::number(maior)));
        QCOMPARE(obtidos, Bytes{QByteArray(64, 'x')});
        // The cut message has been delivered but its end has not been seen, so it still counts as
        // open. The carriage return below closes it, and ERRO2 after it is then held as a new
        // message until encerrar.
        QVERIFY(montador.mensagemAberta());
        QCOMPARE(montador.receber(QByteArray("\rERRO2")), Bytes{});
        QCOMPARE(montador.encerrar(), QByteArray("ERRO2"));
    }

    // ---- serial link over a pseudo-terminal ----

    void portaSerialIdaEVolta_data()
    {
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<QByteArray>("enviado");
        QTest::addColumn<QByteArray>("esperado");
        QTest::newRow("bytes como chegam") << "" << "" << QByteArray("abc") << QByteArray("abc");
        // The link does the framing itself from textoInicio and textoFim: its recebido signal
        // carries 123, while the xx before and the yy after are dropped. With both texts empty the
        // bytes pass as they come.
        QTest::newRow("enquadrada") << "<" << ">" << QByteArray("xx<123>yy") << QByteArray("123");
    }

    void portaSerialIdaEVolta()
    {
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        QFETCH(QByteArray, enviado);
        QFETCH(QByteArray, esperado);
        ParPty *par = novoPar(QStringLiteral("COM5"));
        QVERIFY(par);
        ConfiguracaoLigacao c;
        c.tipo = ConfiguracaoLigacao::Tipo::Serial;
        c.portaSerial = QStringLiteral("COM5");
        c.velocidade = 19200;
        c.textoInicio = inicio;
        c.textoFim = fim;
        std::unique_ptr<LigacaoEquipamento> porta(FabricaLigacoes::criar(c, nullptr));
        // The factory returns the base type; the cast confirms that Tipo::Serial led to the serial
        // class.
        QVERIFY(qobject_cast<LigacaoPortaSerial *>(porta.get()));
        QString erro;
        QVERIFY2(porta->abrir(&erro), qPrintable(erro));
        QVERIFY(porta->ativa());
        QByteArray recebido;
        connect(porta.get(), &LigacaoEquipamento::recebido, this, [&recebido](const QByteArray &d) { recebido += d; });
        Descritor equipamento(par->equipamento);
        QVERIFY(equipamento.escrever(enviado));
        QTRY_COMPARE(recebido, esperado);
        QVERIFY(porta->enviar("resposta"));
        // enviar hands the bytes to QSerialPort, which writes them from the event loop. ler blocks
        // in poll without running that loop, so without this wait the answer might still be in the
        // port's buffer when ler gives up.
        QTest::qWait(50);
        QCOMPARE(equipamento.ler(1000), QByteArray("resposta"));
        porta->fechar();
        QVERIFY(!porta->ativa());
        // Once closed, enviar has to refuse the data and say so, rather than queue it for a later
        // opening.
        QVERIFY(!porta->enviar("x"));
    }

    // The device goes away (the pty's other end closes) and comes back on the same path: one
    // failure, the port closed, then reopened by itself once and reading again.
    void equipamentoSomeEVolta()
    {
        // Held here instead of in m_pares because the test has to end this pair halfway and build
        // another. Both use the name "volta", so COM5's mapping stays right for the second one.
        auto par = std::make_unique<ParPty>(m_pasta.path(), QStringLiteral("volta"));
        QVERIFY(par->pronto());
        mapear(QStringLiteral("COM5"), par->estacao);
        LigacaoPortaSerial porta;
        porta.definirNomePorta(QStringLiteral("COM5"));
        QStringList falhas, reabertas;
        connect(&porta, &LigacaoEquipamento::falha, this, [&falhas](const QString &t) { falhas << t; });
        connect(&porta, &LigacaoPortaSerial::reaberta, this, [&reabertas](const QString &p) { reabertas << p; });
        QByteArray recebido;
        connect(&porta, &LigacaoEquipamento::recebido, this, [&recebido](const QByteArray &d) { recebido += d; });
        QVERIFY(porta.abrir(nullptr));
        par->encerrar();
        // The link learns of the loss through the event loop, which QTRY_VERIFY keeps running. By
        // the time it is inactive, the failure must have been reported exactly once, with the COM
        // name the station uses at the front.
        QTRY_VERIFY(!porta.ativa());
        QCOMPARE(falhas.size(), 1);
        QVERIFY2(falhas.first().startsWith(QStringLiteral("COM5 fechada: ")), qPrintable(falhas.first()));

        par = std::make_unique<ParPty>(m_pasta.path(), QStringLiteral("volta"));
        QVERIFY(par->pronto());
        // Nothing here calls abrir again: the link has to reopen the port on its own. The ten
        // seconds are an upper limit, and the wait ends as soon as the port is active.
        QTRY_VERIFY_WITH_TIMEOUT(porta.ativa(), 10000);
        QCOMPARE(reabertas, QStringList{QStringLiteral("COM5")});
        Descritor equipamento(par->equipamento);
        QVERIFY(equipamento.escrever("de volta"));
        QTRY_COMPARE(recebido, QByteArray("de volta"));
        // Checked again at the end, so that failed attempts while the device was away do not pass
        // unnoticed as extra reports.
        QCOMPARE(falhas.size(), 1);
    }

    void portaOcupadaNaoExiste_data()
    {
        QTest::addColumn<QString>("dono");
        QTest::newRow("outra ligação da estação") << "ligacao";
        QTest::newRow("QSerialPort de outro componente") << "qserialport";
        QTest::newRow("programa com flock") << "flock";
    }

    void portaOcupadaNaoExiste()
    {
        QFETCH(QString, dono);
        ParPty *par = novoPar(QStringLiteral("COM6"));
        QVERIFY(par);
        // Shows that the port is free and usable first, so the false result further down can be
        // put down to the owner and not to a broken pair.
        QVERIFY(PortaSerialExiste(QStringLiteral("COM6")));
        {
            // The three possible owners are all built, but just one takes the port in a given row:
            // the link and QSerialPort do nothing until opened, and the descriptor gets an empty
            // path unless the row is flock. The block ends their lives, which the last check
            // depends on.
            LigacaoPortaSerial ligacao;
            QSerialPort serial(par->estacao);
            Descritor descritor(dono == QLatin1String("flock") ? par->estacao : QString());
            if (dono == QLatin1String("ligacao")) {
                ligacao.definirNomePorta(QStringLiteral("COM6"));
                QVERIFY(ligacao.abrir(nullptr));
            } else if (dono == QLatin1String("qserialport")) {
                QVERIFY(serial.open(QIODevice::ReadWrite));
            } else {
                QVERIFY(descritor.fd >= 0);
                // LOCK_NB makes flock return at once instead of waiting if someone holds the lock.
                // Such locks belong to the open file, not to the process, so the station's own
                // attempt conflicts with this one even though both run in the same program.
                QCOMPARE(::flock(descritor.fd, LOCK_EX | LOCK_NB), 0);
            }
            QVERIFY(!PortaSerialExiste(QStringLiteral("COM6")));
        }
        QVERIFY(PortaSerialExiste(QStringLiteral("COM6")));
    }

    void portaInexistente_data()
    {
        QTest::addColumn<QString>("nome");
        // COM7 has an entry in the INI, made by init, but its path does not exist. The empty name
        // has no device at all. Both must give false without an error to handle.
        QTest::newRow("mapeada para nada") << "COM7";
        QTest::newRow("vazia") << "";
    }

    void portaInexistente()
    {
        QFETCH(QString, nome);
        QVERIFY(!PortaSerialExiste(nome));
    }

    // Missing ports are passed over at once, a silent one is listened to for its full time,
    // the first that sends wins; the probe leaves every port free behind it.
    void buscaProvaAsPortasEmOrdem()
    {
        ParPty *muda = novoPar(QStringLiteral("COM8"));
        ParPty *balanca = novoPar(QStringLiteral("COM4"));
        ParPty *depois = novoPar(QStringLiteral("COM6"));
        QVERIFY(muda && balanca && depois);
        // Two ports are sending, COM4 and COM6. The search must stop at COM4 because it comes
        // earlier in the list, not at whichever happens to speak.
        BalancaContinua equipamento(balanca->equipamento);
        BalancaContinua outra(depois->equipamento);
        QObject contexto;
        QElapsedTimer relogio;
        relogio.start();
        // -2 is no position in the list, so a callback that did not run cannot look like a result.
        // The expected 2 is COM4's place in the list, counted from zero after COM7 and COM8.
        int indice = -2;
        BuscaPortaBalanca::iniciar(LigacaoPortaSerial::serialPadrao(), {"COM7", "COM8", "COM4", "COM6"}, &contexto,
                                   [&indice](int i) { indice = i; });
        QTRY_COMPARE(indice, 2);
        // COM8 exists but is silent, so its full listening time has to show in the total. A
        // shorter run would mean that a port was dismissed before a slow scale could answer.
        QVERIFY2(relogio.elapsed() >= BuscaPortaBalanca::kEsperaPorPortaMs,
                 qPrintable(QString::number(relogio.elapsed())));
        for (const char *nome : {"COM8", "COM4"})
            QVERIFY2(PortaSerialExiste(QString::fromLatin1(nome)), nome);
    }

    // The receiver goes before the search is through: the search stops, so the port it
    // would have gone on probing for 30 × 124 ms is free again at once.
    void buscaSemDestinoPara()
    {
        QVERIFY(novoPar(QStringLiteral("COM8")));
        auto contexto = std::make_unique<QObject>();
        BuscaPortaBalanca::iniciar(LigacaoPortaSerial::serialPadrao(), QStringList(30, QStringLiteral("COM8")),
                                   contexto.get(), [](int) {});
        // The receiver goes before the event loop has run again, so the search has barely begun on
        // its list of thirty entries.
        contexto.reset();
        // Proving an absence takes a bounded wait: a search still running holds the port
        // nearly all the time.
        QTest::qWait(3 * BuscaPortaBalanca::kEsperaPorPortaMs);
        QVERIFY(PortaSerialExiste(QStringLiteral("COM8")));
    }

    // ---- scale and reader set-up ----

    void portaConfiguradaAusente_data()
    {
        QTest::addColumn<bool>("leitor");
        QTest::newRow("balança") << false;
        QTest::newRow("leitor") << true;
    }

    void portaConfiguradaAusente()
    {
        QFETCH(bool, leitor);
        TParametrizacaoPeriferico p = parametrosBalanca(QStringLiteral("COM7"));
        // The scale and reader records both name the absent COM7, so the two routines can be held
        // to the same warning text whichever one the row picks.
        p.SerialLeitor.Porta = QStringLiteral("COM7");
        LigacaoPortaSerial porta;
        PacoteDados pacotes;
        const ResultadoConexao r = leitor ? ConectarPerifericoLeitor(&porta, &pacotes, p) : ConectarPerifericoBalanca(&porta, p);
        QVERIFY(!r.aberta);
        QVERIFY(!porta.ativa());
        QCOMPARE(r.aviso, QString::fromUtf8("Porta de Comunicação parametrizada \"COM7\" não existe ou está indisponível."));
    }

    void conectarBalancaSerial()
    {
        ParPty *par = novoPar(QStringLiteral("COM3"));
        QVERIFY(par);
        // The equipment's end is opened and written to before the station connects, so these bytes
        // are already waiting in the terminal when the port opens.
        Descritor equipamento(par->equipamento);
        // What the scale sent before the station opened the port is not a reading.
        QVERIFY(equipamento.escrever("velho"));
        TParametrizacaoPeriferico p = parametrosBalanca(QStringLiteral("COM3"));
        p.SerialBalanca.BitsSegundos = 1200;
        p.SerialBalanca.BitsParada = 2;
        p.SerialBalanca.ControleFluxo = cfSoftware;
        LigacaoPortaSerial porta;
        const ResultadoConexao r = ConectarPerifericoBalanca(&porta, p);
        QVERIFY(r.aberta);
        QCOMPARE(r.aviso, QString());
        QVERIFY(porta.ativa());
        QCOMPARE(porta.configuracao().velocidade, 1200);
        QCOMPARE(porta.configuracao().bitsParada, ConfiguracaoLigacao::BitsParada::Dois);
        QCOMPARE(porta.configuracao().fluxo, cfSoftware);
        QByteArray recebido;
        connect(&porta, &LigacaoEquipamento::recebido, this, [&recebido](const QByteArray &d) { recebido += d; });
        // Gives leftover bytes time to show up. Had the opening not discarded them, `recebido`
        // would begin with "velho" and the comparison below would fail.
        QTest::qWait(50);
        QVERIFY(equipamento.escrever("novo"));
        QTRY_COMPARE(recebido, QByteArray("novo"));
    }

    void conectarLeitor()
    {
        ParPty *par = novoPar(QStringLiteral("COM2"));
        QVERIFY(par);
        TParametrizacaoPeriferico p;
        p.SerialLeitor.Porta = QStringLiteral("COM2");
        p.SerialLeitor.BitsSegundos = 1200; // not a reader rate: the port keeps the one it had
        p.SerialLeitor.BitsDados = 8;
        p.SerialLeitor.BitsParada = 1;
        p.StringInicioLeitor = QStringLiteral("<");
        p.StringFimLeitor = QStringLiteral(">");
        // The port starts at 19200 so that the kept speed can be told from the default. The record
        // asks for 1200, which the reader's table does not accept, and 19200 has to be there after
        // connecting.
        ConfiguracaoLigacao antes = LigacaoPortaSerial::serialPadrao();
        antes.velocidade = 19200;
        LigacaoPortaSerial porta(antes);
        PacoteDados pacotes;
        Bytes lidos;
        connect(&pacotes, &PacoteDados::pacote, this, [&lidos](const QByteArray &d) { lidos << d; });
        // The test neither attaches `pacotes` to the port nor gives it the two texts. The packets
        // that arrive below show that this call does both.
        const ResultadoConexao r = ConectarPerifericoLeitor(&porta, &pacotes, p);
        QVERIFY(r.aberta);
        QCOMPARE(r.aviso, QString());
        QVERIFY(porta.ativa());
        QCOMPARE(porta.nomePorta(), QStringLiteral("COM2"));
        QCOMPARE(porta.configuracao().velocidade, 19200);
        Descritor equipamento(par->equipamento);
        // One packet is expected from this line: the x and the y lie outside the marks, and the
        // final <12 has no end yet, so it stays pending.
        QVERIFY(equipamento.escrever("x<7891234567890>y<12"));
        QTRY_COMPARE(lidos, Bytes{"7891234567890"});
    }

    void conectarBalancaDesconhecida()
    {
        ConfiguracaoLigacao c;
        LigacaoServidorTcp servidor(c);
        const QString aviso = QString::fromUtf8("Dispositivo desconhecido.\rEntre em contato com o suporte técnico!");
        // The casts give both entries the same type, which the braced list needs. A link of a kind
        // the scale routine does not handle and a null link end the same way, with nothing opened
        // and the same warning, so callers need no null check of their own.
        for (LigacaoEquipamento *ligacao : {static_cast<LigacaoEquipamento *>(&servidor), static_cast<LigacaoEquipamento *>(nullptr)}) {
            const ResultadoConexao r = ConectarPerifericoBalanca(ligacao, parametrosBalanca(QStringLiteral("COM1")));
            QVERIFY(!r.aberta);
            QCOMPARE(r.aviso, aviso);
        }
    }

    // ---- port search ----

    void detectarPorta_data()
    {
        QTest::addColumn<int>("detectar");
        QTest::addColumn<QString>("ondeResponde");
        QTest::addColumn<QString>("portaFinal");
        QTest::addColumn<QString>("encontrada"); // the port the record is to follow
        QTest::newRow("balança em outra porta") << 1 << "COM4" << "COM4" << "COM4";
        // When the configured port is the one that answers, `encontrada` stays empty, because the
        // record already names it. It is filled when the scale turns up on another port, and the
        // search can be switched off through detectar.
        QTest::newRow("porta configurada responde") << 1 << "COM9" << "COM9" << "";
        QTest::newRow("busca desligada") << 0 << "COM4" << "COM9" << "";
    }

    void detectarPorta()
    {
        QFETCH(int, detectar);
        QFETCH(QString, ondeResponde);
        QFETCH(QString, portaFinal);
        QFETCH(QString, encontrada);
        ParPty *configurada = novoPar(QStringLiteral("COM9"));
        ParPty *outra = novoPar(QStringLiteral("COM4"));
        QVERIFY(configurada && outra);
        BalancaContinua balanca(ondeResponde == QLatin1String("COM4") ? outra->equipamento : configurada->equipamento);
        TParametrizacaoPeriferico p = parametrosBalanca(QStringLiteral("COM9"));
        p.detectar_porta_serial = qint16(detectar);
        LigacaoPortaSerial porta;
        // Connecting succeeds even when the scale is on the other port: opening a port does not
        // depend on anything being received. Finding out who is talking is left to the search
        // below.
        QVERIFY(ConectarPerifericoBalanca(&porta, p).aberta);
        // Empty until the callback has run, which tells "no result yet" from a result whose texts
        // are empty.
        std::optional<DeteccaoBalanca> d;
        const bool buscou = DetectarPortaBalanca(p, &porta, [&d](const DeteccaoBalanca &r) { d = r; });
        // The return value says whether a search was started. With the search off there is no
        // callback to wait for, so `d` is filled with an empty result and the checks below can
        // serve both cases.
        QCOMPARE(buscou, detectar == 1);
        if (buscou)
            QTRY_VERIFY(d.has_value());
        else
            d = DeteccaoBalanca();
        // The search moves the caller's link to the port that answered and leaves it open there,
        // so the caller can go on reading without connecting again.
        QCOMPARE(porta.nomePorta(), portaFinal);
        QVERIFY(porta.ativa());
        QCOMPARE(d->portaEncontrada, encontrada);
        QCOMPARE(d->aviso, QString());
    }

    void detectarPortaSemBalanca()
    {
        // Three ports that exist but stay silent, so each probe has to wait its full time.
        QVERIFY(novoPar(QStringLiteral("COM9")) && novoPar(QStringLiteral("COM1")) && novoPar(QStringLiteral("COM20")));
        TParametrizacaoPeriferico p = parametrosBalanca(QStringLiteral("COM9"));
        p.detectar_porta_serial = 1;
        LigacaoPortaSerial porta;
        QVERIFY(ConectarPerifericoBalanca(&porta, p).aberta);
        QElapsedTimer relogio;
        relogio.start();
        std::optional<DeteccaoBalanca> d;
        QVERIFY(DetectarPortaBalanca(p, &porta, [&d](const DeteccaoBalanca &r) { d = r; }));
        QTRY_VERIFY(d.has_value());
        QVERIFY2(relogio.elapsed() >= 3 * BuscaPortaBalanca::kEsperaPorPortaMs,
                 qPrintable(QString::number(relogio.elapsed())));
        QCOMPARE(d->aviso, QString::fromUtf8("Atenção! Balança não localizada! Verifique se a Balança está "
                                             "ligada e conectada na Estação de Trabalho!!"));
        QCOMPARE(d->portaEncontrada, QString());
        // With no answer the link does not go back to the configured COM9. It ends on COM20 and is
        // open, so code that runs after a failed search cannot assume the configured name.
        QCOMPARE(porta.nomePorta(), QStringLiteral("COM20"));
        QVERIFY(porta.ativa());
    }

    // A search over many silent ports leaves the caller's event loop free: a reader on the
    // same thread gets its bytes while the search is still going.
    void detectarPortaNaoBloqueiaQuemChama()
    {
        // Ten silent ports make the search last at least ten listening times, which leaves plenty
        // of room for the reader to be served in the middle of it.
        for (int n = 1; n <= 10; ++n)
            QVERIFY(novoPar(QStringLiteral("COM%1").arg(n)));
        ParPty *leitor = novoPar(QStringLiteral("LEITOR"));
        QVERIFY(leitor);
        LigacaoPortaSerial portaLeitor;
        portaLeitor.definirNomePorta(QStringLiteral("LEITOR"));
        QVERIFY(portaLeitor.abrir(nullptr));
        QByteArray lido;
        connect(&portaLeitor, &LigacaoEquipamento::recebido, this, [&lido](const QByteArray &b) { lido += b; });

        TParametrizacaoPeriferico p = parametrosBalanca(QStringLiteral("COM9"));
        p.detectar_porta_serial = 1;
        LigacaoPortaSerial porta;
        // The scale link is named but not opened, unlike in the tests above; the search starts
        // from it all the same.
        porta.definirNomePorta(QStringLiteral("COM9"));
        std::optional<DeteccaoBalanca> d;
        QVERIFY(DetectarPortaBalanca(p, &porta, [&d](const DeteccaoBalanca &r) { d = r; }));
        // The callback must not run inside the call itself. Callers may still be setting up what
        // the callback uses when DetectarPortaBalanca returns.
        QVERIFY(!d.has_value());
        Descritor equipamento(leitor->equipamento);
        QVERIFY(equipamento.escrever("7891234567890\r"));
        QTRY_COMPARE(lido, QByteArray("7891234567890\r"));
        // Without this check the test would also pass if the search blocked the thread and the
        // reader's bytes were delivered after it had finished.
        QVERIFY2(!d.has_value(), "the search over ten silent ports ended before the reader was served");
        QTRY_VERIFY_WITH_TIMEOUT(d.has_value(), 21 * BuscaPortaBalanca::kEsperaPorPortaMs + 5000);
        QCOMPARE(d->aviso, AvisoBalancaNaoLocalizada());
    }

    // ---- closing and the settings file ----

    void pastaTemporaria()
    {
        // The folder is removed first so that PastaTemporaria has to create it. The returned path
        // ends in a slash, which lets a file name be appended directly.
        QVERIFY(QDir(m_pasta.filePath(QStringLiteral("tmp/TELBRANO"))).removeRecursively());
        const QString pasta = PastaTemporaria();
        QCOMPARE(pasta, m_pasta.filePath(QStringLiteral("tmp/TELBRANO/")));
        QVERIFY(QFileInfo(pasta).isDir());
    }

    void desconectar_data()
    {
        QTest::addColumn<bool>("abrir");
        QTest::addColumn<bool>("arquivoBloqueado");
        QTest::addColumn<bool>("arquivoGravado");
        // The settings file is written for a port that was open when it was disconnected; a link
        // that was not opened leaves none behind. In the last row the file cannot be written, and
        // the port has to close all the same.
        QTest::newRow("nunca aberta") << false << false << false;
        QTest::newRow("aberta") << true << false << true;
        QTest::newRow("aberta, arquivo impossível") << true << true << false;
    }

    void desconectar()
    {
        QFETCH(bool, abrir);
        QFETCH(bool, arquivoBloqueado);
        QFETCH(bool, arquivoGravado);
        ParPty *par = novoPar(QStringLiteral("COM5"));
        QVERIFY(par);
        QDir(portIni()).removeRecursively();
        // A folder with the file's name makes writing impossible for any user, root included,
        // which taking away permissions would not.
        if (arquivoBloqueado)
            QVERIFY(QDir().mkpath(portIni())); // a folder where the file should go
        TParametrizacaoPeriferico p = parametrosBalanca(QStringLiteral("COM5"));
        p.SerialBalanca.BitsSegundos = 38400;
        p.SerialBalanca.BitsParada = 1.5;
        p.SerialBalanca.ControleFluxo = cfHardware;
        LigacaoPortaSerial porta;
        porta.definirConfiguracao(ConfiguracaoSerial(porta.configuracao(), p.SerialBalanca, VelocidadeBalanca));
        if (abrir)
            QVERIFY(porta.abrir(nullptr));
        DesconectarPeriferico(&porta);
        QVERIFY(!porta.ativa());
        QCOMPARE(QFileInfo(portIni()).isFile(), arquivoGravado);
        if (!arquivoGravado)
            return;
        QSettings lido(portIni(), QSettings::IniFormat);
        lido.beginGroup(QStringLiteral("COM5"));
        QCOMPARE(lido.value(QStringLiteral("Porta")).toString(), QStringLiteral("COM5"));
        // The file keeps both names: the COM name the station uses and the device path it was
        // mapped to.
        QCOMPARE(lido.value(QStringLiteral("Dispositivo")).toString(), par->estacao);
        QCOMPARE(lido.value(QStringLiteral("Velocidade")).toInt(), 38400);
        QCOMPARE(lido.value(QStringLiteral("BitsDados")).toInt(), 8);
        // Read as text because the value is stored as 1.5; reading it as a whole number would lose
        // the half.
        QCOMPARE(lido.value(QStringLiteral("BitsParada")).toString(), QStringLiteral("1.5"));
        QCOMPARE(lido.value(QStringLiteral("Paridade")).toString(), QStringLiteral("Nenhuma"));
        QCOMPARE(lido.value(QStringLiteral("ControleFluxo")).toString(), QStringLiteral("Hardware"));
    }

    void gravarConfiguracaoEmPastaPropria()
    {
        LigacaoPortaSerial porta;
        porta.definirNomePorta(QStringLiteral("COM11"));
        const QString pasta = m_pasta.filePath(QStringLiteral("propria"));
        QVERIFY(QDir().mkpath(pasta));
        // The routine works on a port that is not open and takes a folder without a final slash.
        // The link's starting speed of 9600 lands in the given file, and PORT.INI is not created
        // on the way.
        GravarConfiguracaoPorta(&porta, pasta, QStringLiteral("X.INI"));
        QSettings lido(pasta + QStringLiteral("/X.INI"), QSettings::IniFormat);
        QCOMPARE(lido.value(QStringLiteral("COM11/Velocidade")).toInt(), 9600);
        QVERIFY(!QFile::exists(portIni()));
    }

    void desconectarTcp()
    {
        QTcpServer servidor;
        QVERIFY(servidor.listen(QHostAddress::LocalHost));
        ConfiguracaoLigacao c;
        c.tipo = ConfiguracaoLigacao::Tipo::ClienteTcp;
        c.host = QStringLiteral("127.0.0.1");
        c.porta = servidor.serverPort();
        LigacaoClienteTcp cliente(c);
        QVERIFY(cliente.abrir(nullptr));
        QTRY_VERIFY(cliente.conectada());
        // Disconnecting works for a TCP link too, but the settings file is about serial ports, so
        // none may appear. init has already removed what earlier tests wrote.
        DesconectarPeriferico(&cliente);
        QVERIFY(!cliente.ativa());
        QVERIFY(!QFile::exists(portIni()));
    }

    // ---- TCP client ----

    void clienteTcpRecebeEEnvia()
    {
        QTcpServer servidor;
        QVERIFY(servidor.listen(QHostAddress::LocalHost));
        ConfiguracaoLigacao c;
        c.tipo = ConfiguracaoLigacao::Tipo::ClienteTcp;
        c.host = QStringLiteral("127.0.0.1");
        c.porta = servidor.serverPort();
        std::unique_ptr<LigacaoEquipamento> cliente(FabricaLigacoes::criar(c, nullptr));
        QVERIFY(qobject_cast<LigacaoClienteTcp *>(cliente.get()));
        QByteArray recebido;
        QStringList falhas;
        connect(cliente.get(), &LigacaoEquipamento::recebido, this, [&recebido](const QByteArray &d) { recebido += d; });
        connect(cliente.get(), &LigacaoEquipamento::falha, this, [&falhas](const QString &t) { falhas << t; });
        // Sending before the link is opened has to fail at once. If the data were kept for later,
        // "cedo" would arrive ahead of "ok" and break the last comparison.
        QVERIFY(!cliente->enviar("cedo"));
        QVERIFY(cliente->abrir(nullptr));
        QVERIFY(servidor.waitForNewConnection(3000));
        // The socket belongs to `servidor` and is deleted with it, so it is not deleted here.
        QTcpSocket *equipamento = servidor.nextPendingConnection();
        QByteArray doCliente;
        connect(equipamento, &QTcpSocket::readyRead, this, [&] { doCliente += equipamento->readAll(); });
        equipamento->write(" 0012345");
        QTRY_COMPARE(recebido, QByteArray(" 0012345"));
        QTRY_VERIFY(qobject_cast<LigacaoClienteTcp *>(cliente.get())->conectada());
        QVERIFY(cliente->enviar("ok"));
        QTRY_COMPARE(doCliente, QByteArray("ok"));
        QVERIFY(falhas.isEmpty());
    }

    void clienteTcpRecusadoFalhaUmaVez()
    {
        // Listening on port 0 lets the system choose a free port. The listener closes at the end
        // of the block, after which a connection to that number is refused.
        quint16 livre = 0;
        {
            QTcpServer s;
            QVERIFY(s.listen(QHostAddress::LocalHost));
            livre = s.serverPort();
        }
        ConfiguracaoLigacao c;
        c.tipo = ConfiguracaoLigacao::Tipo::ClienteTcp;
        c.host = QStringLiteral("127.0.0.1");
        c.porta = livre;
        LigacaoClienteTcp cliente(c);
        QStringList falhas;
        connect(&cliente, &LigacaoEquipamento::falha, this, [&falhas](const QString &t) { falhas << t; });
        QVERIFY(cliente.abrir(nullptr));
        QTRY_COMPARE(falhas.size(), 1);
        // The extra wait gives a second report of the same refusal time to appear; the count has
        // to stay at one.
        QTest::qWait(100);
        QCOMPARE(falhas.size(), 1);
        QVERIFY(!cliente.conectada());
        // A new connection may report its own failure.
        QVERIFY(cliente.abrir(nullptr));
        // The limit of one report holds per opening: calling abrir again lets a further failure be
        // reported, which brings the count to two.
        QTRY_COMPARE(falhas.size(), 2);
    }

    // A refused or lost connection is tried again by itself until the equipment is back;
    // the retries report nothing more, a new connection's loss is reported once again, and the
    // state follows (failed with the cause, connected).
    void clienteTcpReconectaSozinho()
    {
        QTcpServer servidor;
        QVERIFY(servidor.listen(QHostAddress::LocalHost));
        const quint16 porta = servidor.serverPort();
        servidor.close();
        ConfiguracaoLigacao c;
        c.host = QStringLiteral("127.0.0.1");
        c.porta = porta;
        LigacaoClienteTcp cliente(c);
        QStringList falhas;
        connect(&cliente, &LigacaoEquipamento::falha, this, [&falhas](const QString &t) { falhas << t; });
        // The spy is set before abrir so that it also records the first change, to Aguardando. The
        // sequence compared near the end depends on this.
        QSignalSpy estados(&cliente, &LigacaoEquipamento::estadoMudou);
        QVERIFY(cliente.abrir(nullptr));
        QTRY_COMPARE(cliente.estado(), LigacaoEquipamento::Estado::Falhou);
        QVERIFY(!cliente.detalheEstado().isEmpty());
        // Two retries refused (after 0.5 s, then 1 s; the next waits 4 s): still one report.
        QTRY_VERIFY_WITH_TIMEOUT(cliente.pausaReconexaoMs() == 4 * LigacaoClienteTcp::kPausaReconexaoInicialMs, 5000);
        QCOMPARE(falhas.size(), 1);
        // Active means that the link has been opened and not closed, not that it is connected. It
        // stays true while the retries go on, and conectada tells whether the equipment is there.
        QVERIFY(cliente.ativa());
        // The equipment comes back on the same port number, which is why the number was saved
        // before the listener was closed.
        QVERIFY(servidor.listen(QHostAddress::LocalHost, porta));
        QTRY_VERIFY_WITH_TIMEOUT(servidor.hasPendingConnections(), 5000);
        QTRY_VERIFY(cliente.conectada());
        QCOMPARE(cliente.estado(), LigacaoEquipamento::Estado::Conectada);
        QCOMPARE(falhas.size(), 1);
        // The equipment restarts: the lost connection is reported, and the link comes back.
        delete servidor.nextPendingConnection();
        QTRY_COMPARE(falhas.size(), 2);
        // The earlier connection has been taken from the queue and deleted, so a pending one now
        // can only be the client's new attempt.
        QTRY_VERIFY_WITH_TIMEOUT(servidor.hasPendingConnections(), 5000);
        QTRY_VERIFY(cliente.conectada());
        QCOMPARE(falhas.size(), 2);
        QList<LigacaoEquipamento::Estado> sequencia;
        for (const QList<QVariant> &e : estados)
            sequencia << e.at(0).value<LigacaoEquipamento::Estado>();
        using E = LigacaoEquipamento::Estado;
        // Aguardando appears once, at the opening. The silent retries add no further entries, so a
        // window that shows these states does not flicker while the equipment is away.
        QCOMPARE(sequencia, (QList<E>{E::Aguardando, E::Falhou, E::Conectada, E::Falhou, E::Conectada}));
        // Closed on purpose: no more attempts.
        cliente.fechar();
        QVERIFY(!cliente.ativa());
        QCOMPARE(cliente.estado(), LigacaoEquipamento::Estado::Fechada);
    }

    void clienteTcpSemDestino()
    {
        // A default configuration has no host or port to go to. The opening fails at once with a
        // text for the user instead of starting an endless series of retries.
        LigacaoClienteTcp cliente(ConfiguracaoLigacao{});
        QString erro;
        QVERIFY(!cliente.abrir(&erro));
        QVERIFY(!erro.isEmpty());
    }

    // The station's wait for a TCP connection reports once: as soon as it is up, or at the
    // deadline when it is not; the window's loop runs on meanwhile.
    void esperaConexao_data()
    {
        QTest::addColumn<bool>("escutando");
        QTest::newRow("conectado") << true;
        QTest::newRow("recusado") << false;
    }

    void esperaConexao()
    {
        QFETCH(bool, escutando);
        QTcpServer servidor;
        QVERIFY(servidor.listen(QHostAddress::LocalHost));
        const quint16 porta = servidor.serverPort();
        if (!escutando)
            servidor.close();
        ConfiguracaoLigacao c;
        c.host = QStringLiteral("127.0.0.1");
        c.porta = porta;
        LigacaoClienteTcp cliente(c);
        QVERIFY(cliente.abrir(nullptr));
        QElapsedTimer relogio;
        relogio.start();
        // The limit is 600 ms. The result is signalled later, from the event loop, so a listener
        // connected right after this call does not miss it.
        EsperaConexao *espera = EsperaConexao::iniciar(&cliente, 600);
        QVERIFY(espera);
        QSignalSpy fim(espera, &EsperaConexao::terminada);
        QTRY_COMPARE_WITH_TIMEOUT(fim.size(), 1, 3000);
        // The signal carries the outcome: true when the link connected and false when time ran
        // out. In the refused row the wait does not end at the first refusal, since the client
        // keeps trying and could still succeed before the deadline.
        QCOMPARE(fim.at(0).at(0).toBool(), escutando);
        if (escutando)
            QVERIFY2(relogio.elapsed() < 500, qPrintable(QString::number(relogio.elapsed())));
        else
            QVERIFY2(relogio.elapsed() >= 590, qPrintable(QString::number(relogio.elapsed())));
        // Waits past the 600 ms deadline, so that a timer left running after a successful
        // connection would show up as a second signal.
        QTest::qWait(700);
        QCOMPARE(fim.size(), 1);
    }

    void esperaConexaoSaiComOCliente()
    {
        ConfiguracaoLigacao c;
        c.host = QStringLiteral("127.0.0.1");
        c.porta = 1;
        auto cliente = std::make_unique<LigacaoClienteTcp>(c);
        QVERIFY(cliente->abrir(nullptr));
        // QPointer turns null by itself when its object is deleted, so the test can ask about the
        // wait after the client has gone without touching freed memory.
        QPointer<EsperaConexao> espera = EsperaConexao::iniciar(cliente.get(), 100);
        QSignalSpy fim(espera.data(), &EsperaConexao::terminada);
        // Destroying the client takes the wait with it, right away and without a signal. The pause
        // below runs beyond the 100 ms limit to show that no late timer fires.
        cliente.reset();
        QVERIFY(espera.isNull());
        QTest::qWait(200);
        QCOMPARE(fim.size(), 0);
    }

    void conectarBalancaTcp()
    {
        QTcpServer servidor;
        QVERIFY(escutarAbaixoDe32768(servidor));
        TParametrizacaoPeriferico p = parametrosBalanca(QString());
        p.balancaComunicacao = QStringLiteral("I");
        p.balancaIP = QStringLiteral("127.0.0.1");
        // The cast is why the server listens below 32768: a larger number would turn negative in
        // this field.
        p.balancaIpPorta = qint16(servidor.serverPort());
        LigacaoClienteTcp cliente(ConfiguracaoLigacao{});
        const ResultadoConexao r = ConectarPerifericoBalanca(&cliente, p);
        // Not open and yet no warning: a TCP connection is still being made when the routine
        // returns. Callers have to look at `aviso` to tell this from a failure, and wait for the
        // connection separately.
        QVERIFY(!r.aberta);
        QCOMPARE(r.aviso, QString());
        QTRY_VERIFY(cliente.conectada());
        QCOMPARE(cliente.host(), QStringLiteral("127.0.0.1"));
    }

    void conectarBalancaTcpSemEndereco()
    {
        TParametrizacaoPeriferico p = parametrosBalanca(QString());
        p.balancaIP = QStringLiteral("10.1.1.20");
        // Port 0 cannot be connected to, so the opening fails at once and the warning names the
        // address as host:port. The record still says "S" for serial here; the link passed in is a
        // TCP client, and the TCP address is what gets used.
        p.balancaIpPorta = 0;
        LigacaoClienteTcp cliente(ConfiguracaoLigacao{});
        const ResultadoConexao r = ConectarPerifericoBalanca(&cliente, p);
        QVERIFY(!r.aberta);
        QVERIFY(r.aviso.startsWith(QString::fromUtf8("Não foi possível abrir a porta de comunicação \"10.1.1.20:0\r")));
    }
};

// Supplies main, which creates the Qt application object whose event loop the links and timers
// need. The generated moc file is included below because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_MAIN(TstPortas)
#include "tst_portas.moc"
