/*
 * Binds a run-time library's functions to pointers and drives one OPC connection through them. The
 * constructor loads the library, conectar opens the connection and its group, adicionarItem ties
 * the caller's indices to the library's handles, and reads, writes and waits look those handles
 * up. A mutex keeps these calls from overlapping, except for the wait and its cancellation, which
 * run beside them. Failures become ErroPlc with the library's own text, while disconnecting
 * collects them in a list instead.
 */
#include "ClientePlc.h"

#include "ClienteOpc.h"
#include "TextoAnsi.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <cstring>
#include <dlfcn.h>
#include <vector>

namespace {

// Texts passed to and from the library hold at most 100 bytes with their terminator.
constexpr std::int32_t kTamanhoTexto = 100;

// Shared by the whole process and guarded by travaPasta; an empty value selects the executable's
// folder. It is consulted when a client is constructed, so a later change leaves existing clients
// on the library they loaded.
QString pastaSubstituta;
std::mutex travaPasta;

// The search for the terminator stops at `limite`, so a buffer filled to its last byte gives
// exactly `limite` bytes instead of reading past its end.
QString textoC(const char *texto, std::int32_t limite)
{
    const char *fim = static_cast<const char *>(memchr(texto, 0, size_t(limite)));
    return TextoAnsi::decodificar(QByteArray(texto, fim ? int(fim - texto) : limite));
}

} // namespace

// Owns the library handle and the pointers obtained from it. The pointer types come from the
// header's declarations through decltype, so a changed declaration reaches the calls at compile
// time, but dlsym itself checks nothing except the name.
struct ClientePlc::Biblioteca {
    struct Fechar {
        void operator()(void *h) const { dlclose(h); }
    };
    std::unique_ptr<void, Fechar> handle;

    decltype(&ConnectOPC) connect = nullptr;
    decltype(&AddOPCGroup) addGroup = nullptr;
    decltype(&NumberOfOPCItems) numberOfItems = nullptr;
    decltype(&GetOPCItemName) itemName = nullptr;
    decltype(&AddOPCItem) addItem = nullptr;
    decltype(&ReadOPCItem) read = nullptr;
    decltype(&ReadOPCItems) readMany = nullptr;
    decltype(&ConvertFileTimeToVBDate) convertTime = nullptr;
    decltype(&WriteOPCItem) write = nullptr;
    decltype(&WaitOPCItemChange) wait = nullptr;
    decltype(&CancelOPCWait) cancelWait = nullptr;
    decltype(&RemoveOPCItem) removeItem = nullptr;
    decltype(&RemoveOPCGroup) removeGroup = nullptr;
    decltype(&DisconnectOPC) disconnect = nullptr;
    decltype(&GetOPCLastError) lastError = nullptr;
    // Optional: a library without it only leaves the sampling interval untold.
    decltype(&GetOPCItemSamplingInterval) samplingInterval = nullptr;

    // Binds a required function. A null result throws, so once the constructor has finished these
    // pointers can be called without a test.
    template <typename F> void ligar(F &funcao, const char *nome)
    {
        dlerror();
        funcao = reinterpret_cast<F>(dlsym(handle.get(), nome));
        if (!funcao)
            throw Excecao(QStringLiteral("A biblioteca dinâmica \"%1\" não tem a função \"%2\"")
                              .arg(QString::fromLatin1(ORVEX_OPC_BIBLIOTECA), QString::fromLatin1(nome)));
    }

    // Asks for the reason of the latest failure, so it belongs directly after the failing call,
    // before another library call can replace that reason. The buffer holds 200 bytes, twice the
    // usual text size; a count of zero or less gives the fixed text.
    QString ultimoErro() const
    {
        char texto[kTamanhoTexto * 2] = {};
        const std::int32_t n = lastError(texto, std::int32_t(sizeof texto));
        return n > 0 ? textoC(texto, std::int32_t(sizeof texto)) : QStringLiteral("falha sem motivo informado");
    }
};

QString ClientePlc::pastaBiblioteca()
{
    std::lock_guard<std::mutex> trava(travaPasta);
    return pastaSubstituta.isEmpty() ? QCoreApplication::applicationDirPath() : pastaSubstituta;
}

void ClientePlc::substituirPasta(const QString &pasta)
{
    std::lock_guard<std::mutex> trava(travaPasta);
    pastaSubstituta = pasta;
}

// RTLD_NOW resolves the library's own symbols while loading, so an incomplete one fails here and
// not in the middle of a later call. If binding throws, the already built m_biblioteca is
// destroyed and closes the handle.
ClientePlc::ClientePlc() : m_biblioteca(std::make_unique<Biblioteca>())
{
    const QString nome = QString::fromLatin1(ORVEX_OPC_BIBLIOTECA);
    const QString caminho = QDir(pastaBiblioteca()).filePath(nome);
    // Tested before dlopen so that an absent file gets this message, while a file that exists but
    // cannot be loaded gets the system's reason.
    if (!QFileInfo(caminho).isFile())
        throw Excecao(QStringLiteral("Ocorreu uma falha na carga da biblioteca dinâmica \"") + nome + QStringLiteral("\"!"));
    // Kept in memory after the last close: the library's own threads may outlive the handle.
    m_biblioteca->handle.reset(dlopen(QFile::encodeName(caminho).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
    if (!m_biblioteca->handle) {
        // The system's own text: it names the file and what is wrong with it.
        const char *motivo = dlerror();
        throw Excecao(QString::fromLocal8Bit(motivo ? motivo : "dlopen falhou sem motivo informado"));
    }
    Biblioteca &b = *m_biblioteca;
    b.ligar(b.connect, "ConnectOPC");
    b.ligar(b.addGroup, "AddOPCGroup");
    b.ligar(b.numberOfItems, "NumberOfOPCItems");
    b.ligar(b.itemName, "GetOPCItemName");
    b.ligar(b.addItem, "AddOPCItem");
    b.ligar(b.read, "ReadOPCItem");
    b.ligar(b.readMany, "ReadOPCItems");
    b.ligar(b.convertTime, "ConvertFileTimeToVBDate");
    b.ligar(b.write, "WriteOPCItem");
    b.ligar(b.wait, "WaitOPCItemChange");
    b.ligar(b.cancelWait, "CancelOPCWait");
    b.ligar(b.removeItem, "RemoveOPCItem");
    b.ligar(b.removeGroup, "RemoveOPCGroup");
    b.ligar(b.disconnect, "DisconnectOPC");
    b.ligar(b.lastError, "GetOPCLastError");
    // Bound without ligar because null is accepted here; amostragemMs tests the pointer before
    // using it.
    b.samplingInterval = reinterpret_cast<decltype(b.samplingInterval)>(dlsym(b.handle.get(), "GetOPCItemSamplingInterval"));
}

// Closes whatever is still open. The list of failed steps is dropped, so a caller who wants the
// reasons calls desconectar first.
ClientePlc::~ClientePlc()
{
    std::lock_guard<std::mutex> trava(m_trava);
    desconectarTravado();
}

void ClientePlc::falhar(const QString &operacao) const
{
    throw ErroPlc(operacao + QStringLiteral(": ") + m_biblioteca->ultimoErro());
}

// An earlier connection is closed first, and its item registrations go with it: adicionarItem has
// to be called again after each conectar. The lock is held throughout, so other locked methods
// wait until the names are listed.
void ClientePlc::conectar(const QString &servidor)
{
    std::lock_guard<std::mutex> trava(m_trava);
    Biblioteca &b = *m_biblioteca;
    desconectarTravado();
    ++m_chamadas;
    const std::int32_t conexao = b.connect("", TextoAnsi::codificar(servidor).constData(), -1);
    if (conexao == -1)
        falhar(QStringLiteral("Conexão ao servidor \"") + servidor + QLatin1Char('"'));
    // Stored before the group is created, because desconectarTravado finds the connection here if
    // that next step fails.
    m_conexao = conexao;
    std::int32_t taxa = 0;
    float bandaMorta = 0;
    ++m_chamadas;
    m_grupo = b.addGroup(conexao, "", &taxa, &bandaMorta);
    m_intervaloMudancasMs = taxa;
    if (m_grupo == -1) {
        // Copied before the disconnection, whose own library calls could overwrite the reason.
        const QString motivo = b.ultimoErro();
        desconectarTravado();
        throw ErroPlc(QStringLiteral("Grupo de itens: ") + motivo);
    }
    m_nomesItens.clear();
    m_recusaNomesItens.clear();
    ++m_chamadas;
    const std::int32_t quantos = b.numberOfItems(conexao);
    // The items are still served by name: only the list is missing, and the reason is kept.
    if (quantos < 0)
        m_recusaNomesItens = b.ultimoErro();
    // A negative count skips the loop. An item whose name cannot be read is left out, so positions
    // in the list need not match the library's numbering.
    for (std::int32_t i = 0; i < quantos; ++i) {
        char nome[kTamanhoTexto] = {};
        ++m_chamadas;
        if (b.itemName(conexao, i, nome, kTamanhoTexto) >= 0)
            m_nomesItens << textoC(nome, kTamanhoTexto);
    }
}

// Reads the atomic without the lock, so the answer does not wait for a library call in progress.
bool ClientePlc::conectado() const { return m_conexao.load() != -1; }

QString ClientePlc::recusaNomesItens() const
{
    std::lock_guard<std::mutex> trava(m_trava);
    return m_recusaNomesItens;
}

// The list outlives a disconnection: it is replaced only when a later conectar has obtained its
// group.
QStringList ClientePlc::nomesItens() const
{
    std::lock_guard<std::mutex> trava(m_trava);
    return m_nomesItens;
}

void ClientePlc::adicionarItem(int indice, const QString &nome)
{
    std::lock_guard<std::mutex> trava(m_trava);
    ++m_chamadas;
    const std::int32_t item = m_biblioteca->addItem(m_conexao, m_grupo, TextoAnsi::codificar(nome).constData());
    if (item == -1)
        falhar(QStringLiteral("Item \"") + nome + QLatin1Char('"'));
    m_itens.insert(indice, item);
}

int ClientePlc::quantidadeItens() const
{
    std::lock_guard<std::mutex> trava(m_trava);
    return int(m_itens.size());
}

// Called under m_trava.
std::int32_t ClientePlc::handleItem(int indice) const
{
    const auto achado = m_itens.constFind(indice);
    if (m_conexao == -1 || achado == m_itens.cend())
        throw ErroPlc(QStringLiteral("Item %1 não registrado na conexão com o PLC").arg(indice));
    return *achado;
}

QString ClientePlc::ler(int indice)
{
    std::lock_guard<std::mutex> trava(m_trava);
    const std::int32_t item = handleItem(indice);
    char valor[kTamanhoTexto] = {};
    std::int64_t carimbo = 0;
    // Starts as bad, so a value counts as good only if the library says so.
    std::int32_t qualidade = ORVEX_OPC_QUALIDADE_RUIM;
    ++m_chamadas;
    if (m_biblioteca->read(m_conexao, m_grupo, item, valor, kTamanhoTexto, &carimbo, &qualidade) != 0)
        falhar(QStringLiteral("Leitura do item %1").arg(indice));
    if (qualidade != ORVEX_OPC_QUALIDADE_BOA)
        throw ErroPlc(QStringLiteral("Leitura do item %1: valor com qualidade ruim").arg(indice));
    QString lido = textoC(valor, kTamanhoTexto);
    relatar(EventoPlc::Tipo::Leitura, indice, lido);
    return lido;
}

QStringList ClientePlc::lerVarios(const QList<int> &indices)
{
    std::lock_guard<std::mutex> trava(m_trava);
    std::vector<std::int32_t> itens;
    itens.reserve(size_t(indices.size()));
    // The handles are resolved before the request, so one unregistered index raises ErroPlc
    // without anything being read.
    for (int indice : indices)
        itens.push_back(handleItem(indice));
    // One block with a fixed slot of 100 bytes per item: the text of the third item (i = 2) starts
    // at byte 200.
    std::vector<char> valores(itens.size() * kTamanhoTexto, '\0');
    std::vector<std::int32_t> qualidades(itens.size(), ORVEX_OPC_QUALIDADE_RUIM);
    ++m_chamadas;
    if (m_biblioteca->readMany(m_conexao, m_grupo, std::int32_t(itens.size()), itens.data(), valores.data(),
                               kTamanhoTexto, qualidades.data())
        != 0)
        falhar(QStringLiteral("Leitura de %1 itens").arg(itens.size()));
    QStringList lidos;
    for (size_t i = 0; i < itens.size(); ++i) {
        // One bad value fails the whole request; the caller gets no partial list.
        if (qualidades[i] != ORVEX_OPC_QUALIDADE_BOA)
            throw ErroPlc(QStringLiteral("Leitura do item %1: valor com qualidade ruim").arg(indices.at(qsizetype(i))));
        lidos << textoC(valores.data() + i * kTamanhoTexto, kTamanhoTexto);
    }
    return lidos;
}

void ClientePlc::escrever(int indice, const QString &texto)
{
    std::lock_guard<std::mutex> trava(m_trava);
    const std::int32_t item = handleItem(indice);
    ++m_chamadas;
    if (m_biblioteca->write(m_conexao, m_grupo, item, TextoAnsi::codificar(texto).constData(), 0) != 0)
        falhar(QStringLiteral("Escrita do item %1").arg(indice));
    relatar(EventoPlc::Tipo::Escrita, indice, texto);
}

bool ClientePlc::aguardarMudanca(int indice, int esperaMs)
{
    // The handles are copied under the lock and the wait runs without it. Holding it would block
    // the other thread's writes, and the disconnection that is meant to wake this wait, for up to
    // esperaMs.
    std::int32_t conexao = -1, grupo = -1, item = -1;
    {
        std::lock_guard<std::mutex> trava(m_trava);
        item = handleItem(indice);
        conexao = m_conexao;
        grupo = m_grupo;
    }
    ++m_esperas;
    const std::int32_t mudou = m_biblioteca->wait(conexao, grupo, item, esperaMs);
    if (mudou == -1)
        falhar(QStringLiteral("Espera pelo item %1").arg(indice));
    // Only 1 means a change. The time limit and a cancellation both return false and report no
    // event.
    if (mudou == 1)
        relatar(EventoPlc::Tipo::Mudanca, indice, {});
    return mudou == 1;
}

// For reads and writes this runs while m_trava is held, and the mutex is not recursive: an
// observer must not call the same client's locking methods. `valor` is a reference in the event,
// so an observer that keeps the text must copy it.
void ClientePlc::relatar(EventoPlc::Tipo tipo, int indice, const QString &valor)
{
    if (const Observador observador = m_observador.load())
        observador({tipo, indice, valor, qint64(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count())});
}

int ClientePlc::intervaloMudancasMs() const
{
    std::lock_guard<std::mutex> trava(m_trava);
    return m_intervaloMudancasMs;
}

std::optional<double> ClientePlc::amostragemMs(int indice)
{
    std::lock_guard<std::mutex> trava(m_trava);
    double ms = 0;
    ++m_chamadas;
    // The missing function is tested first, so in that case `indice` is not even looked up;
    // otherwise an unregistered index raises ErroPlc.
    if (!m_biblioteca->samplingInterval || m_biblioteca->samplingInterval(m_conexao, m_grupo, handleItem(indice), &ms) != 0)
        return std::nullopt;
    return ms;
}

// Takes no lock, so it can wake a waiter even while another thread is inside a locked call. The
// connection is loaded once, so the value tested is the value passed on.
void ClientePlc::cancelarEspera()
{
    const std::int32_t conexao = m_conexao.load();
    if (conexao != -1)
        m_biblioteca->cancelWait(conexao);
}

QStringList ClientePlc::desconectar()
{
    std::lock_guard<std::mutex> trava(m_trava);
    return desconectarTravado();
}

// Called under m_trava.
QStringList ClientePlc::desconectarTravado()
{
    QStringList falhas;
    // Marks the client as disconnected before anything is freed: handleItem refuses from here on,
    // and a second call finds -1 and returns an empty list.
    const std::int32_t conexao = m_conexao.exchange(-1);
    if (conexao == -1)
        return falhas;
    Biblioteca &b = *m_biblioteca;
    // A waiter must not go on with handles about to be freed.
    b.cancelWait(conexao);
    // Goes from the inside out: items, then their group, then the connection. A failure is noted
    // and the loop goes on, so one refused item does not keep the rest from being released.
    for (auto it = m_itens.cbegin(); it != m_itens.cend(); ++it) {
        ++m_chamadas;
        if (b.removeItem(conexao, m_grupo, it.value()) != 0)
            falhas << QStringLiteral("Remoção do item %1: ").arg(it.key()) + b.ultimoErro();
    }
    m_itens.clear();
    // There is no group when conectar failed to create one; then only the connection is left to
    // close.
    if (m_grupo != -1) {
        ++m_chamadas;
        if (b.removeGroup(conexao, m_grupo) != 0)
            falhas << QStringLiteral("Remoção do grupo: ") + b.ultimoErro();
    }
    m_grupo = -1;
    ++m_chamadas;
    if (b.disconnect(conexao) != 0)
        falhas << QStringLiteral("Desconexão: ") + b.ultimoErro();
    return falhas;
}
