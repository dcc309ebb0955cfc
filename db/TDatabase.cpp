#include "TDatabase.h"

#include "ConversaoValor.h"
#include "Excecao.h"

#include <QDeadlineTimer>
#include <QHash>
#include <atomic>
#include <cerrno>
#include <libpq-fe.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {
// Registry of connections by alias; read by every thread that opens a query.
std::mutex &travaRegistro()
{
    static std::mutex trava;
    return trava;
}

// Newest connection of an alias first; freeing it brings back the one it shadowed.
QHash<QString, QList<TDatabase *>> &registro()
{
    static QHash<QString, QList<TDatabase *>> tabela;
    return tabela;
}

// Owner of a result that the client library hands over.
struct ResultadoPg {
    PGresult *r;
    explicit ResultadoPg(PGresult *res) : r(res) {}
    ~ResultadoPg() { if (r) PQclear(r); }
    PGresult *soltar() { PGresult *x = r; r = nullptr; return x; }
    ResultadoPg(const ResultadoPg &) = delete;
    ResultadoPg(ResultadoPg &&outro) noexcept : r(outro.soltar()) {}
};

QString textoErroConexao(PGconn *c)
{
    return QString::fromUtf8(PQerrorMessage(c)).trimmed();
}

[[noreturn]] void lancarErro(PGconn *c, const PGresult *r)
{
    if (!r)
        throw ErroBancoDados(textoErroConexao(c), QString());
    const char *primaria = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
    const char *estado = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    const QString mensagem = primaria ? QString::fromUtf8(primaria)
                                      : QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    throw ErroBancoDados(mensagem.isEmpty() ? textoErroConexao(c) : mensagem,
                         estado ? QString::fromLatin1(estado) : QString());
}

bool sucesso(const PGresult *r)
{
    const ExecStatusType s = PQresultStatus(r);
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

// The session a statement runs on; without one, the state the server itself would give.
PGconn *sessaoAberta(PGconn *c)
{
    if (!c)
        throw ErroBancoDados(QStringLiteral("Conexão com o banco de dados não está aberta"), QStringLiteral("08003"));
    return c;
}

// A statement without parameters; the server's error is raised.
ResultadoPg executarTexto(PGconn *c, const char *texto)
{
    ResultadoPg res(PQexec(c, texto));
    if (!res.r || !sucesso(res.r))
        lancarErro(c, res.r);
    return res;
}

// The operator reads why the database failed in Portuguese; the client library's own text
// follows, for whoever looks after the server.
QString sessaoRestabelecida(const QString &causa)
{
    return ComTextoDoSistema(QStringLiteral("A conexão com o banco de dados caiu e foi restabelecida; a operação em "
                                            "andamento foi interrompida"),
                             causa);
}

QString semConexao(const QString &causa)
{
    return ComTextoDoSistema(
        QStringLiteral("Sem conexão com o banco de dados; a conexão será tentada de novo na próxima operação"), causa);
}

// The connection made again through the same handle, within the deadline: libpq's blocking
// reset would wait as long as the system lets a connect hang.
bool reiniciarConexao(PGconn *c, int prazoMs)
{
    if (!PQresetStart(c))
        return false;
    const QDeadlineTimer prazo(prazoMs);
    PostgresPollingStatusType estado = PGRES_POLLING_WRITING;
    for (;;) {
        if (estado == PGRES_POLLING_OK)
            return true;
        if (estado == PGRES_POLLING_FAILED)
            return false;
        pollfd espera{PQsocket(c), short(estado == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const qint64 restante = prazo.remainingTime();
        if (espera.fd < 0 || restante <= 0)
            return false;
        const int pronto = ::poll(&espera, 1, int(restante));
        if (pronto < 0 && errno == EINTR)
            continue;
        if (pronto <= 0)
            return false;
        estado = PQresetPoll(c);
    }
}
}

// A statement as it goes to the server: its text, types and values copied, so it can wait in
// the queue after the caller's parameters have changed.
struct TDatabase::Passo {
    QByteArray chave; // text and types; empty for a bare command (begin, commit)
    QByteArray texto;
    std::vector<Oid> tipos;
    std::vector<QByteArray> valores;
    std::vector<bool> nulos;
    // Where its answer goes, for a statement sent ahead.
    std::shared_ptr<RespostaAdiantada> destino;

    static Passo de(const ComandoSql &comando, const std::vector<const TParam *> &params);
    static Passo comando(const char *texto);
    std::vector<const char *> ponteiros() const;
};

struct TDatabase::Privado {
    // The session in use; read without the lock by Connected() from any thread.
    std::atomic<PGconn *> conexao{nullptr};
    bool adotada = false;
    QStringList parametros;
    // One statement at a time on the session: held for each whole round trip.
    std::mutex travaComando;
    // Held by every statement and for the whole of a Transacao, so that no other thread's
    // statement lands inside (or aborts) a unit of work; recursive for the owner's statements.
    std::recursive_mutex travaSessao;
    // Serialises own logins, which run statements of their own through AfterConnect.
    std::recursive_mutex travaLogin;
    // Prepared statements of the current session, by text and parameter types.
    QHash<QByteArray, QByteArray> preparados;
    quint64 proximoNome = 0;
    // Read and written only by the thread holding travaSessao.
    int transacoesAbertas = 0;   // a reset inside one would go on outside it, in autocommit
    bool ajustesPendentes = false; // a new server session not yet given its log-in settings
    bool restabelecendo = false;   // AposRestabelecer's own statements are running
    // Statements of the open unit of work not sent yet, and how many times a queue was sent.
    std::vector<Passo> fila;
    quint64 envios = 0;

    void esquecerPreparados()
    {
        preparados.clear();
    }

};

TDatabase::TDatabase(const QString &aliasName) : m_alias(aliasName), d(std::make_unique<Privado>())
{
    std::lock_guard<std::mutex> g(travaRegistro());
    registro()[aliasName.toUpper()].prepend(this);
}

TDatabase::~TDatabase()
{
    {
        std::lock_guard<std::mutex> g(travaRegistro());
        auto it = registro().find(m_alias.toUpper());
        if (it != registro().end()) {
            it->removeAll(this);
            if (it->isEmpty())
                registro().erase(it);
        }
    }
    Close();
}

TDatabase *TDatabase::PorNome(const QString &alias)
{
    std::lock_guard<std::mutex> g(travaRegistro());
    const QList<TDatabase *> lista = registro().value(alias.toUpper());
    return lista.isEmpty() ? nullptr : lista.first();
}

QStringList TDatabase::Params() const
{
    return d->parametros;
}

void TDatabase::SetParams(const QStringList &linhas)
{
    if (Connected())
        throw Excecao(QStringLiteral("Não é possível alterar os parâmetros de uma conexão aberta."));
    d->parametros = linhas;
}

QString TDatabase::ParamValue(const QString &chave) const
{
    for (const QString &linha : d->parametros) {
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        if (igual >= 0 && linha.left(igual).compare(chave, Qt::CaseInsensitive) == 0)
            return linha.mid(igual + 1);
    }
    return QString();
}

void TDatabase::Adopt(void *handle)
{
    std::lock_guard<std::mutex> g(d->travaComando);
    PGconn *novo = static_cast<PGconn *>(handle);
    PGconn *atual = d->conexao.load();
    if (atual && atual != novo && !d->adotada)
        PQfinish(atual);
    if (atual != novo) { // statements prepared on another session mean nothing here
        d->esquecerPreparados();
        d->ajustesPendentes = false;
    }
    d->conexao = novo;
    d->adotada = novo != nullptr;
}

void TDatabase::Release()
{
    std::lock_guard<std::mutex> g(d->travaComando);
    // The handle is remembered by whoever adopts it again; prepared statements stay valid
    // on that session, so the cache is kept until a different session is adopted.
    d->conexao = nullptr;
    d->adotada = false;
}

void *TDatabase::Handle() const { return d->conexao.load(); }
bool TDatabase::Connected() const { return d->conexao.load() != nullptr; }
bool TDatabase::Adopted() const { return d->adotada; }

int TDatabase::IdentificadorSessao() const
{
    std::lock_guard<std::mutex> g(d->travaComando); // a reset rewrites what libpq keeps of the server
    PGconn *conexao = d->conexao.load();
    return conexao ? PQbackendPID(conexao) : 0;
}

void TDatabase::Open()
{
    if (Connected())
        return;
    std::lock_guard<std::recursive_mutex> login(d->travaLogin);
    if (Connected())
        return;
    const QByteArray servidor = ParamValue(QStringLiteral("SERVER NAME")).toUtf8();
    const QByteArray usuario = ParamValue(QStringLiteral("USER NAME")).toUtf8();
    const QByteArray senha = ParamValue(QStringLiteral("PASSWORD")).toUtf8();
    std::vector<const char *> chaves, valores;
    auto incluir = [&](const char *k, const QByteArray &v) {
        if (!v.isEmpty()) {
            chaves.push_back(k);
            valores.push_back(v.constData());
        }
    };
    incluir("dbname", servidor); // may itself be a connection string
    incluir("user", usuario);
    incluir("password", senha);
    chaves.push_back("client_encoding");
    valores.push_back("UTF8");
    chaves.push_back(nullptr);
    valores.push_back(nullptr);
    PGconn *c = PQconnectdbParams(chaves.data(), valores.data(), 1);
    if (!c)
        throw ErroBancoDados(QStringLiteral("Sem memória para a conexão"), QStringLiteral("08001"));
    if (PQstatus(c) != CONNECTION_OK) {
        const QString erro = textoErroConexao(c);
        PQfinish(c);
        throw ErroBancoDados(erro, QStringLiteral("08001"));
    }
    {
        std::lock_guard<std::mutex> g(d->travaComando);
        d->esquecerPreparados();
        d->conexao = c;
        d->adotada = false;
    }
    try {
        if (AfterConnect)
            AfterConnect(*this);
    } catch (...) {
        Close();
        throw;
    }
}

void TDatabase::AutenticarPapel(const QString &papel, const QString &senha) const
{
    PGconn *sessao = sessaoAberta(d->conexao.load());
    // An empty password would let libpq take one from the environment or a password file.
    if (senha.isEmpty())
        throw ErroBancoDados(QStringLiteral("Senha do papel %1 não configurada").arg(papel), QStringLiteral("28P01"));
    const QByteArray host = PQhost(sessao), porta = PQport(sessao), banco = PQdb(sessao);
    const QByteArray usuario = papel.toUtf8(), segredo = senha.toUtf8();
    const char *chaves[] = {"host", "port", "dbname", "user", "password", "connect_timeout", nullptr};
    const char *valores[] = {host.constData(), porta.constData(), banco.constData(), usuario.constData(),
                             segredo.constData(), "10", nullptr};
    const std::unique_ptr<PGconn, decltype(&PQfinish)> prova(PQconnectdbParams(chaves, valores, 0), &PQfinish);
    if (!prova)
        throw ErroBancoDados(QStringLiteral("Sem memória para a conexão"), QStringLiteral("08001"));
    if (PQstatus(prova.get()) != CONNECTION_OK)
        throw ErroBancoDados(QStringLiteral("Senha do papel %1 não confirmada pelo servidor: %2")
                                 .arg(papel, textoErroConexao(prova.get())),
                             QStringLiteral("28P01"));
    if (!PQconnectionUsedPassword(prova.get()))
        throw ErroBancoDados(QStringLiteral("O servidor aceita o papel %1 sem senha; a senha não foi conferida").arg(papel),
                             QStringLiteral("28000"));
}

void TDatabase::Close()
{
    std::lock_guard<std::mutex> g(d->travaComando);
    PGconn *c = d->conexao.exchange(nullptr);
    if (c && !d->adotada)
        PQfinish(c);
    d->adotada = false;
    d->esquecerPreparados();
    d->ajustesPendentes = false;
}

namespace {
std::atomic<quint64> &contagemIdas()
{
    static std::atomic<quint64> contagem{0};
    return contagem;
}

// The count mapped into a file named by the environment, read by a bench from outside.
quint64 *contagemNoArquivo()
{
    static quint64 *mapeada = []() -> quint64 * {
        const QByteArray caminho = qgetenv("ORVEX_CONTADOR_IDAS");
        if (caminho.isEmpty())
            return nullptr;
        const int fd = ::open(caminho.constData(), O_RDWR | O_CREAT, 0644);
        if (fd < 0 || ::ftruncate(fd, sizeof(quint64)) != 0) {
            qWarning("Contador de idas e voltas indisponível em %s", caminho.constData());
            if (fd >= 0)
                ::close(fd);
            return nullptr;
        }
        void *area = ::mmap(nullptr, sizeof(quint64), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ::close(fd);
        return area == MAP_FAILED ? nullptr : static_cast<quint64 *>(area);
    }();
    return mapeada;
}

void contarIdaEVolta()
{
    const quint64 total = contagemIdas().fetch_add(1, std::memory_order_relaxed) + 1;
    if (quint64 *arquivo = contagemNoArquivo())
        std::atomic_ref<quint64>(*arquivo).store(total, std::memory_order_relaxed);
}

bool abortado(const PGresult *r)
{
    return PQresultStatus(r) == PGRES_PIPELINE_ABORTED;
}
}

quint64 TDatabase::IdasEVoltas()
{
    return contagemIdas().load(std::memory_order_relaxed);
}

TDatabase::Passo TDatabase::Passo::de(const ComandoSql &comando, const std::vector<const TParam *> &params)
{
    Passo p;
    const int n = static_cast<int>(params.size());
    p.texto = comando.textoServidor;
    p.tipos.resize(n);
    p.valores.resize(n);
    p.nulos.resize(n);
    p.chave = comando.textoServidor;
    p.chave.reserve(p.chave.size() + 4 * n + 1);
    p.chave += '\x1f';
    for (int i = 0; i < n; ++i) {
        p.tipos[i] = ConversaoValor::oidDoParametro(*params[i]);
        p.valores[i] = ConversaoValor::textoDoParametro(*params[i]);
        p.nulos[i] = params[i]->IsNull();
        p.chave += QByteArray::number(p.tipos[i]) + ',';
    }
    return p;
}

TDatabase::Passo TDatabase::Passo::comando(const char *texto)
{
    Passo p;
    p.texto = texto;
    return p;
}

std::vector<const char *> TDatabase::Passo::ponteiros() const
{
    std::vector<const char *> v(valores.size());
    for (size_t i = 0; i < valores.size(); ++i)
        v[i] = nulos[i] ? nullptr : valores[i].constData();
    return v;
}

std::unique_ptr<Resultado> TDatabase::Executar(const ComandoSql &comando, const std::vector<const TParam *> &params)
{
    const Passo passo = Passo::de(comando, params);
    std::unique_ptr<Resultado> resultado;
    idaEVolta([&](void *sessao) {
        if (!d->fila.empty()) {
            resultado = enviarEmSequencia(sessao, &passo);
            return;
        }
        PGconn *c = static_cast<PGconn *>(sessao);
        const int n = static_cast<int>(passo.tipos.size());
        const std::vector<const char *> valores = passo.ponteiros();
        for (int tentativa = 0; tentativa < 2; ++tentativa) {
            QByteArray nome = d->preparados.value(passo.chave);
            if (nome.isEmpty()) {
                nome = "orvex_cmd_" + QByteArray::number(++d->proximoNome);
                contarIdaEVolta();
                ResultadoPg prep(PQprepare(c, nome.constData(), passo.texto.constData(), n, passo.tipos.data()));
                if (!prep.r || !sucesso(prep.r))
                    lancarErro(c, prep.r);
                d->preparados.insert(passo.chave, nome);
            }
            contarIdaEVolta();
            ResultadoPg res(PQexecPrepared(c, nome.constData(), n, valores.data(), nullptr, nullptr, 0));
            if (res.r && sucesso(res.r)) {
                resultado.reset(new Resultado(res.soltar()));
                return;
            }
            const char *estado = res.r ? PQresultErrorField(res.r, PG_DIAG_SQLSTATE) : nullptr;
            // Someone deallocated our statements on the shared session: prepare again, once.
            if (tentativa == 0 && estado && qstrcmp(estado, "26000") == 0) {
                d->preparados.remove(passo.chave);
                continue;
            }
            lancarErro(c, res.r);
        }
    });
    return resultado;
}

std::shared_ptr<RespostaAdiantada> TDatabase::Adiantar(const ComandoSql &comando,
                                                       const std::vector<const TParam *> &params)
{
    auto resposta = std::make_shared<RespostaAdiantada>();
    {
        std::lock_guard<std::recursive_mutex> sessao(d->travaSessao);
        if (d->transacoesAbertas > 0) {
            d->fila.push_back(Passo::de(comando, params));
            d->fila.back().destino = resposta;
            return resposta;
        }
    }
    resposta->resultado = Executar(comando, params);
    resposta->chegou = true;
    return resposta;
}

std::unique_ptr<Resultado> TDatabase::Receber(const std::shared_ptr<RespostaAdiantada> &resposta)
{
    if (!resposta->chegou) {
        idaEVolta([&](void *sessao) {
            for (const Passo &p : d->fila) {
                if (p.destino == resposta) {
                    enviarEmSequencia(sessao, nullptr);
                    return;
                }
            }
        });
    }
    // Left behind by a failure earlier in its round trip, or by the end of its unit of work.
    if (!resposta->chegou)
        throw ErroBancoDados(QStringLiteral("O comando adiantado não foi executado: a unidade de trabalho em que ia "
                                            "terminou ou falhou antes dele"),
                             QStringLiteral("25P02"));
    resposta->chegou = false;
    return std::move(resposta->resultado);
}

void TDatabase::ExecutarSemResposta(const ComandoSql &comando, const std::vector<const TParam *> &params)
{
    {
        std::lock_guard<std::recursive_mutex> sessao(d->travaSessao);
        // Only a unit of work (this thread's, since it holds the session) keeps it: in
        // automatic commit a later statement's failure must not take it along.
        if (d->transacoesAbertas > 0) {
            d->fila.push_back(Passo::de(comando, params));
            return;
        }
    }
    Executar(comando, params);
}

// Pipeline mode: every statement waiting, then the last, then one sync; the answers are read
// in the order they were sent. After a failure the server skips the rest up to the sync.
std::unique_ptr<Resultado> TDatabase::enviarEmSequencia(void *sessao, const Passo *ultimo)
{
    PGconn *c = static_cast<PGconn *>(sessao);
    std::vector<Passo> passos = std::exchange(d->fila, {});
    if (ultimo)
        passos.push_back(*ultimo);
    if (passos.empty())
        return nullptr;
    ++d->envios;
    if (!PQenterPipelineMode(c))
        lancarErro(c, nullptr);
    struct Saida {
        PGconn *c;
        ~Saida()
        {
            if (PQpipelineStatus(c) != PQ_PIPELINE_OFF && PQstatus(c) == CONNECTION_OK)
                PQexitPipelineMode(c);
        }
    } saida{c};
    // Each answer expected, in order: the preparation of a statement new to the session (its
    // name, kept once it succeeds) or a statement's own answer.
    struct Esperado {
        QByteArray chavePreparo;
        QByteArray nome;
        std::shared_ptr<RespostaAdiantada> destino;
    };
    std::vector<Esperado> esperados;
    QHash<QByteArray, QByteArray> preparadosAqui;
    bool enviados = true;
    for (const Passo &p : passos) {
        const int n = static_cast<int>(p.tipos.size());
        const std::vector<const char *> valores = p.ponteiros();
        if (p.chave.isEmpty()) {
            enviados = enviados && PQsendQueryParams(c, p.texto.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
            esperados.push_back({});
            continue;
        }
        QByteArray nome = d->preparados.value(p.chave, preparadosAqui.value(p.chave));
        if (nome.isEmpty()) {
            nome = "orvex_cmd_" + QByteArray::number(++d->proximoNome);
            enviados = enviados && PQsendPrepare(c, nome.constData(), p.texto.constData(), n, p.tipos.data());
            preparadosAqui.insert(p.chave, nome);
            esperados.push_back({p.chave, nome});
        }
        enviados = enviados && PQsendQueryPrepared(c, nome.constData(), n, valores.data(), nullptr, nullptr, 0);
        esperados.push_back({QByteArray(), QByteArray(), p.destino});
    }
    enviados = enviados && PQpipelineSync(c);
    if (!enviados)
        lancarErro(c, nullptr);
    contarIdaEVolta();

    std::optional<ResultadoPg> falha;
    std::optional<ResultadoPg> ultimaResposta;
    size_t proximo = 0;
    for (;;) {
        PGresult *r = PQgetResult(c);
        if (!r) {
            if (PQstatus(c) != CONNECTION_OK)
                break;
            continue; // the end of one statement's answers
        }
        ResultadoPg res(r);
        if (PQresultStatus(r) == PGRES_PIPELINE_SYNC)
            break;
        if (proximo >= esperados.size()) {
            if (!falha)
                falha.emplace(res.soltar());
            continue;
        }
        const Esperado &e = esperados[proximo++];
        if (!sucesso(r)) {
            if (!falha && !abortado(r))
                falha.emplace(res.soltar());
            continue;
        }
        if (!e.chavePreparo.isEmpty())
            d->preparados.insert(e.chavePreparo, e.nome);
        else if (e.destino) {
            e.destino->resultado.reset(new Resultado(res.soltar()));
            e.destino->chegou = true;
        } else if (proximo == esperados.size())
            ultimaResposta.emplace(res.soltar());
    }
    if (falha)
        lancarErro(c, falha->r);
    if (PQstatus(c) != CONNECTION_OK || proximo < esperados.size())
        lancarErro(c, nullptr);
    if (!ultimo || !ultimaResposta)
        return nullptr;
    return std::unique_ptr<Resultado>(new Resultado(ultimaResposta->soltar()));
}

void TDatabase::ExecutarDireto(const QString &texto)
{
    const QByteArray utf8 = texto.toUtf8();
    idaEVolta([&](void *sessao) {
        PGconn *c = static_cast<PGconn *>(sessao);
        // Text of several statements cannot go in a pipeline: what waits goes first.
        enviarEmSequencia(c, nullptr);
        contarIdaEVolta();
        executarTexto(c, utf8.constData());
    });
}

void TDatabase::Commit()
{
    idaEVolta([&](void *sessao) {
        PGconn *c = static_cast<PGconn *>(sessao);
        const PGTransactionStatusType estado = PQtransactionStatus(c);
        if (d->fila.empty() && estado != PQTRANS_INTRANS && estado != PQTRANS_INERROR)
            return;
        const Passo confirmar = Passo::comando("commit");
        enviarEmSequencia(c, &confirmar);
    });
}

QByteArray TDatabase::situacaoDoComando(const Resultado &resultado)
{
    return PQcmdStatus(static_cast<PGresult *>(resultado.m_res));
}

void TDatabase::idaEVolta(const std::function<void(void *)> &passo, bool restabelecerAntes)
{
    Open(); // an own login when nothing was adopted yet
    std::lock_guard<std::recursive_mutex> sessao(d->travaSessao);
    if (restabelecerAntes)
        garantirSessao();
    try {
        std::lock_guard<std::mutex> g(d->travaComando);
        passo(sessaoAberta(d->conexao.load()));
    } catch (const ErroBancoDados &erro) {
        tratarQueda(erro);
        throw;
    }
}

void TDatabase::garantirSessao()
{
    PGconn *c = d->conexao.load();
    if (!c || d->restabelecendo || d->transacoesAbertas > 0)
        return;
    QString causa;
    {
        std::lock_guard<std::mutex> g(d->travaComando);
        if (PQstatus(c) == CONNECTION_OK && !d->ajustesPendentes)
            return;
        causa = textoErroConexao(c);
    }
    if (!restabelecer())
        throw ErroBancoDados(semConexao(causa.isEmpty() ? QStringLiteral("sessão encerrada pelo servidor") : causa),
                             QStringLiteral("08006"), ErroBancoDados::Tipo::ConexaoPerdida);
}

bool TDatabase::restabelecer()
{
    PGconn *c = d->conexao.load();
    {
        std::lock_guard<std::mutex> g(d->travaComando);
        if (PQstatus(c) != CONNECTION_OK) {
            if (!reiniciarConexao(c, kPrazoRestabelecerMs)) {
                qWarning("Sessão com o banco de dados ainda não restabelecida: %s", PQerrorMessage(c));
                return false;
            }
            // A new server session: none of our statements is prepared there, and the
            // client's encoding is back to the connection string's.
            d->esquecerPreparados();
            PQsetClientEncoding(c, "UTF8");
            d->ajustesPendentes = true;
            qWarning("Sessão com o banco de dados restabelecida (%s)", qPrintable(m_alias));
        }
    }
    if (d->ajustesPendentes && AposRestabelecer) {
        d->restabelecendo = true;
        struct Fim {
            bool &restabelecendo;
            ~Fim() { restabelecendo = false; }
        } fim{d->restabelecendo};
        AposRestabelecer(*this);
    }
    d->ajustesPendentes = false;
    return true;
}

void TDatabase::tratarQueda(const ErroBancoDados &erro)
{
    PGconn *c = d->conexao.load();
    {
        std::lock_guard<std::mutex> g(d->travaComando);
        if (!c || PQstatus(c) == CONNECTION_OK)
            return; // the server answered: an ordinary failure of the statement
    }
    const QString estado = erro.sqlState().isEmpty() ? QStringLiteral("08006") : erro.sqlState();
    bool restabelecida = false;
    if (!d->restabelecendo && d->transacoesAbertas == 0) {
        try {
            restabelecida = restabelecer();
        } catch (const std::exception &falha) {
            // The log-in settings failed on the new session; they are tried again before the
            // next statement.
            qWarning("Ajustes da sessão restabelecida falharam: %s", falha.what());
        }
    }
    throw ErroBancoDados(restabelecida ? sessaoRestabelecida(erro.mensagem()) : semConexao(erro.mensagem()), estado,
                         ErroBancoDados::Tipo::ConexaoPerdida);
}

TDatabase::Transacao::Transacao(TDatabase &banco) : m_banco(banco)
{
    m_banco.Open();
    Privado &d = *m_banco.d;
    d.travaSessao.lock();
    try {
        m_banco.garantirSessao();
        std::lock_guard<std::mutex> g(d.travaComando);
        PGconn *c = sessaoAberta(d.conexao.load());
        // An outer unit whose start still waits in the queue is a transaction all the same.
        m_pontoDeSalvamento = d.transacoesAbertas > 0 || PQtransactionStatus(c) != PQTRANS_IDLE;
    } catch (...) {
        d.travaSessao.unlock();
        throw;
    }
    d.fila.push_back(Passo::comando(m_pontoDeSalvamento ? "savepoint orvex_transacao" : "begin"));
    m_tamanhoDaFila = d.fila.size();
    m_enviosNoInicio = d.envios;
    m_aberta = true;
    ++d.transacoesAbertas;
}

TDatabase::Transacao::~Transacao()
{
    if (!m_aberta)
        return;
    try {
        Desfazer();
    } catch (...) {
        // The session is broken; what was not confirmed is lost with it, as intended.
    }
}

void TDatabase::Transacao::Confirmar()
{
    encerrar(true);
}

void TDatabase::Transacao::Desfazer()
{
    encerrar(false);
}

void TDatabase::Transacao::encerrar(bool confirmar)
{
    if (!m_aberta)
        return;
    m_aberta = false;
    Privado &d = *m_banco.d;
    // Ended whatever the outcome: a session lost under it may be re-established from here on.
    --d.transacoesAbertas;
    // The session is given back whatever the outcome.
    struct Liberar {
        std::recursive_mutex &trava;
        ~Liberar() { trava.unlock(); }
    } liberar{d.travaSessao};
    if (d.envios == m_enviosNoInicio) {
        // Its start still waits in the queue: nothing of it has reached the server, and
        // nothing needs to unless it is confirmed with statements of its own.
        if (!confirmar || d.fila.size() == m_tamanhoDaFila) {
            d.fila.resize(m_tamanhoDaFila - 1);
            return;
        }
    } else if (!confirmar) {
        // Its start was sent, and with it every unit's around it: what waits is its own.
        d.fila.clear();
    }
    const Passo fim = Passo::comando(confirmar ? (m_pontoDeSalvamento ? "release savepoint orvex_transacao" : "commit")
                                              : (m_pontoDeSalvamento ? "rollback to savepoint orvex_transacao" : "rollback"));
    bool desfeita = false;
    try {
        m_banco.idaEVolta([&](void *sessao) {
            PGconn *c = static_cast<PGconn *>(sessao);
            try {
                const std::unique_ptr<Resultado> res = m_banco.enviarEmSequencia(c, &fim);
                // A commit of a transaction that failed on the way is answered with a rollback.
                desfeita = confirmar && !m_pontoDeSalvamento && res && situacaoDoComando(*res) == "ROLLBACK";
            } catch (const ErroBancoDados &) {
                // A statement sent with the end failed and the server skipped the end: the
                // transaction is still open, in error, and is ended here.
                if (PQstatus(c) == CONNECTION_OK && PQtransactionStatus(c) != PQTRANS_IDLE) {
                    contarIdaEVolta();
                    ResultadoPg(PQexec(c, m_pontoDeSalvamento
                                              ? "rollback to savepoint orvex_transacao; release savepoint orvex_transacao"
                                              : "rollback"));
                }
                throw;
            }
            if (!confirmar && m_pontoDeSalvamento) {
                contarIdaEVolta();
                executarTexto(c, "release savepoint orvex_transacao");
            }
        }, false);
    } catch (const ErroBancoDados &erro) {
        // The commit may have been carried out before the session broke: the caller looks it up.
        if (confirmar && erro.tipo() == ErroBancoDados::Tipo::ConexaoPerdida)
            throw ErroBancoDados(QStringLiteral("A confirmação da transação ficou sem resposta; não se sabe se foi gravada (%1)")
                                     .arg(erro.mensagem()),
                                 QStringLiteral("08007"), ErroBancoDados::Tipo::ConfirmacaoIncerta);
        throw;
    }
    if (desfeita)
        throw ErroBancoDados(QStringLiteral("A transação foi desfeita pelo servidor"), QStringLiteral("40000"));
}
