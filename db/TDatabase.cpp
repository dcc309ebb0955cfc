#include "TDatabase.h"

#include "ConversaoValor.h"
#include "Excecao.h"

#include <QDeadlineTimer>
#include <QHash>
#include <atomic>
#include <cerrno>
#include <libpq-fe.h>
#include <mutex>
#include <poll.h>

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

std::unique_ptr<Resultado> TDatabase::Executar(const ComandoSql &comando, const std::vector<const TParam *> &params)
{
    Open(); // an own login when nothing was adopted yet

    const int n = static_cast<int>(params.size());
    std::vector<Oid> tipos(n);
    std::vector<QByteArray> textos(n);
    std::vector<const char *> valores(n);
    QByteArray chave = comando.textoServidor;
    chave.reserve(chave.size() + 4 * n + 1);
    chave += '\x1f';
    for (int i = 0; i < n; ++i) {
        tipos[i] = ConversaoValor::oidDoParametro(*params[i]);
        textos[i] = ConversaoValor::textoDoParametro(*params[i]);
        valores[i] = params[i]->IsNull() ? nullptr : textos[i].constData();
        chave += QByteArray::number(tipos[i]) + ',';
    }

    std::lock_guard<std::recursive_mutex> sessao(d->travaSessao);
    garantirSessao();
    auto executar = [&]() -> std::unique_ptr<Resultado> {
        std::lock_guard<std::mutex> g(d->travaComando);
        PGconn *c = sessaoAberta(d->conexao.load());
        for (int tentativa = 0; tentativa < 2; ++tentativa) {
            QByteArray nome = d->preparados.value(chave);
            if (nome.isEmpty()) {
                nome = "orvex_cmd_" + QByteArray::number(++d->proximoNome);
                ResultadoPg prep(PQprepare(c, nome.constData(), comando.textoServidor.constData(), n, tipos.data()));
                if (!prep.r || !sucesso(prep.r))
                    lancarErro(c, prep.r);
                d->preparados.insert(chave, nome);
            }
            ResultadoPg res(PQexecPrepared(c, nome.constData(), n, valores.data(), nullptr, nullptr, 0));
            if (res.r && sucesso(res.r))
                return std::unique_ptr<Resultado>(new Resultado(res.soltar()));
            const char *estado = res.r ? PQresultErrorField(res.r, PG_DIAG_SQLSTATE) : nullptr;
            // Someone deallocated our statements on the shared session: prepare again, once.
            if (tentativa == 0 && estado && qstrcmp(estado, "26000") == 0) {
                d->preparados.remove(chave);
                continue;
            }
            lancarErro(c, res.r);
        }
        throw ErroBancoDados(QStringLiteral("Falha ao preparar o comando"), QString());
    };
    std::unique_ptr<Resultado> resultado;
    idaEVolta([&] { resultado = executar(); });
    return resultado;
}

void TDatabase::ExecutarDireto(const QString &texto)
{
    Open();
    std::lock_guard<std::recursive_mutex> sessao(d->travaSessao);
    garantirSessao();
    idaEVolta([&] {
        std::lock_guard<std::mutex> g(d->travaComando);
        PGconn *c = sessaoAberta(d->conexao.load());
        executarTexto(c, texto.toUtf8().constData());
    });
}

void TDatabase::Commit()
{
    Open();
    std::lock_guard<std::recursive_mutex> sessao(d->travaSessao);
    garantirSessao();
    idaEVolta([&] {
        std::lock_guard<std::mutex> g(d->travaComando);
        PGconn *c = sessaoAberta(d->conexao.load());
        const PGTransactionStatusType estado = PQtransactionStatus(c);
        if (estado != PQTRANS_INTRANS && estado != PQTRANS_INERROR)
            return;
        executarTexto(c, "commit");
    });
}

void TDatabase::idaEVolta(const std::function<void()> &passo)
{
    try {
        passo();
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
    m_banco.d->travaSessao.lock();
    try {
        m_banco.garantirSessao();
        m_banco.idaEVolta([this] {
            std::lock_guard<std::mutex> g(m_banco.d->travaComando);
            PGconn *c = sessaoAberta(m_banco.d->conexao.load());
            m_pontoDeSalvamento = PQtransactionStatus(c) != PQTRANS_IDLE;
            executarTexto(c, m_pontoDeSalvamento ? "savepoint orvex_transacao" : "begin");
        });
    } catch (...) {
        m_banco.d->travaSessao.unlock();
        throw;
    }
    m_aberta = true;
    ++m_banco.d->transacoesAbertas;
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
    encerrar(m_pontoDeSalvamento ? "release savepoint orvex_transacao" : "commit");
}

void TDatabase::Transacao::Desfazer()
{
    encerrar(m_pontoDeSalvamento ? "rollback to savepoint orvex_transacao; release savepoint orvex_transacao"
                                 : "rollback");
}

void TDatabase::Transacao::encerrar(const char *comando)
{
    if (!m_aberta)
        return;
    m_aberta = false;
    // Ended whatever the outcome: a session lost under it may be re-established from here on.
    --m_banco.d->transacoesAbertas;
    // The session is given back whatever the outcome.
    struct Liberar {
        std::recursive_mutex &trava;
        ~Liberar() { trava.unlock(); }
    } liberar{m_banco.d->travaSessao};
    bool desfeita = false;
    const bool confirmacao = qstrcmp(comando, "commit") == 0;
    try {
        m_banco.idaEVolta([&] {
            std::lock_guard<std::mutex> g(m_banco.d->travaComando);
            PGconn *c = sessaoAberta(m_banco.d->conexao.load());
            const ResultadoPg res = executarTexto(c, comando);
            // A commit of a transaction that failed on the way is answered with a rollback.
            desfeita = qstrcmp(PQcmdStatus(res.r), "ROLLBACK") == 0 && confirmacao;
        });
    } catch (const ErroBancoDados &erro) {
        // The commit may have been carried out before the session broke: the caller looks it up.
        if (confirmacao && erro.tipo() == ErroBancoDados::Tipo::ConexaoPerdida)
            throw ErroBancoDados(QStringLiteral("A confirmação da transação ficou sem resposta; não se sabe se foi gravada (%1)")
                                     .arg(erro.mensagem()),
                                 QStringLiteral("08007"), ErroBancoDados::Tipo::ConfirmacaoIncerta);
        throw;
    }
    if (desfeita)
        throw ErroBancoDados(QStringLiteral("A transação foi desfeita pelo servidor"), QStringLiteral("40000"));
}
