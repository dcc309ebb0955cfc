#pragma once
// The module's database connection: adopts the host's open session (or logs in by itself
// from its parameter list), and runs every statement of every thread on that one session.
// Inside a unit of work, statements whose answer nobody reads (its start, a lock taken, a
// row written) wait and go with the next statement that is waited for, in one round trip.
#include "ComandoSql.h"
#include "Excecao.h"
#include "Resultado.h"
#include "TParam.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// The answer of a statement sent ahead (TDatabase::Adiantar): there once the round trip that
// carried it has come back.
struct RespostaAdiantada {
    std::unique_ptr<Resultado> resultado;
    bool chegou = false;
};

class TDatabase {
public:
    explicit TDatabase(const QString &aliasName);
    ~TDatabase();
    TDatabase(const TDatabase &) = delete;
    TDatabase &operator=(const TDatabase &) = delete;

    QString AliasName() const { return m_alias; }
    // The connection registered under this alias, looked up without regard to case.
    static TDatabase *PorNome(const QString &alias);

    // Parameter list, lines "key=value". Refused while a session is held.
    QStringList Params() const;
    void SetParams(const QStringList &linhas);
    // Value of the first line whose key matches (case-insensitive); empty when absent.
    QString ParamValue(const QString &chave) const;

    // Takes the host's open session (a libpq connection). Releasing never closes it.
    void Adopt(void *handle);
    void Release();
    void *Handle() const;
    bool Connected() const;
    bool Adopted() const;
    // The server process serving the session now (0 without one). It changes when the session
    // is replaced or reset, so a caller can tell that its session-private rows are gone.
    int IdentificadorSessao() const;

    // Own login from the parameter list ("SERVER NAME", "USER NAME", "PASSWORD"),
    // followed by AfterConnect. Does nothing when already connected.
    void Open();
    // Has the server check a role's password through its own password authentication, on a
    // short connection as that role to the session's server and database, so the password
    // never travels in a statement. Raises ErroBancoDados when the server refuses it, or lets
    // the role in without asking for it. Needs an open session.
    void AutenticarPapel(const QString &papel, const QString &senha) const;
    // Closes an own login; an adopted session is only released.
    void Close();

    // Session set-up after an own login; an exception here undoes the login.
    std::function<void(TDatabase &)> AfterConnect;
    // Session set-up after a lost session was re-established (own or adopted): what the lost
    // server session had been given at log-in. Until it has run without an exception, no
    // other statement runs on the new session.
    std::function<void(TDatabase &)> AposRestabelecer;

    // A session whose server went away (restart, network) is re-established through the same
    // handle, so a host that owns it keeps working: before the next statement, or at once when
    // a statement finds it broken outside a transaction. The statement that found it is never
    // sent again, since it may have been carried out; it fails with a Portuguese message that
    // carries the client library's text and SQLSTATE class 08. Bounded by this long per attempt.
    static constexpr int kPrazoRestabelecerMs = 5000;

    // One round trip: the statement prepared once per session and type list, then executed,
    // after what waits to be sent (see Transacao).
    std::unique_ptr<Resultado> Executar(const ComandoSql &comando, const std::vector<const TParam *> &params);
    // Inside a Transacao of this thread: the statement is sent with the next round trip,
    // before its statement, and its failure is raised there (by then the unit of work is
    // lost anyway). Outside one, it runs at once, as Executar.
    void ExecutarSemResposta(const ComandoSql &comando, const std::vector<const TParam *> &params);
    // A read that does not depend on what comes between: inside a Transacao of this thread it
    // goes with the next round trip, and Receber takes its answer (sending it first when
    // nothing has carried it yet). Outside one it runs at once.
    std::shared_ptr<RespostaAdiantada> Adiantar(const ComandoSql &comando, const std::vector<const TParam *> &params);
    std::unique_ptr<Resultado> Receber(const std::shared_ptr<RespostaAdiantada> &resposta);
    // Text without parameters, not prepared (session commands such as SET ROLE).
    void ExecutarDireto(const QString &texto);
    // Commits the session's open transaction. Under automatic commit there is none, and nothing
    // is sent (a bare COMMIT would only earn a warning from the server).
    void Commit();

    // Round trips made by this process since it started (every wait for the server's answer),
    // for the benches. With ORVEX_CONTADOR_IDAS naming a file, the count is also kept there
    // (eight bytes, mapped), so another program can read it while this one runs.
    static quint64 IdasEVoltas();

    // Statements that stand or fall together on the shared session. From its start to its
    // end the session belongs to the calling thread: other threads' statements wait for it.
    // Ending the scope without Confirmar undoes everything since the start. A session that
    // is already inside a transaction (the host's, or an outer unit's) gets a savepoint
    // instead. Its start is sent with its first statement; a unit that ran none sends nothing.
    class Transacao {
    public:
        explicit Transacao(TDatabase &banco);
        ~Transacao();
        Transacao(const Transacao &) = delete;
        Transacao &operator=(const Transacao &) = delete;
        void Confirmar();
        void Desfazer();
        bool Aberta() const { return m_aberta; }

    private:
        void encerrar(bool confirmar);
        TDatabase &m_banco;
        bool m_aberta = false;
        bool m_pontoDeSalvamento = false;
        // The queue's length with its start in it, and the queue's sendings by then.
        size_t m_tamanhoDaFila = 0;
        quint64 m_enviosNoInicio = 0;
    };

private:
    // Re-establishes a session found broken before a statement runs; raises when it cannot.
    void garantirSessao();
    // After a failed statement: a broken session is re-established outside a transaction and
    // the failure raised again in the operator's words; any other failure is left alone.
    void tratarQueda(const ErroBancoDados &erro);
    // The preamble of every round trip, written once: an own login when nothing was adopted,
    // the session held by this thread, a broken one re-established, the statement lock, and a
    // failure passed through tratarQueda. The step gets the session's client handle.
    void idaEVolta(const std::function<void(void *sessao)> &passo, bool restabelecerAntes = true);
    static QByteArray situacaoDoComando(const Resultado &resultado);
    struct Passo;
    // The statements waiting to be sent and then `ultimo` (when given) in one pipeline; the
    // answer of `ultimo`, or the first failure among them.
    std::unique_ptr<Resultado> enviarEmSequencia(void *sessao, const Passo *ultimo);
    bool restabelecer();
    struct Privado;
    QString m_alias;
    std::unique_ptr<Privado> d;
};
