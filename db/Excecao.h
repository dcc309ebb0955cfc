#pragma once
// Exceptions of the module: every failure outside the reading cycle travels as one of these,
// carrying the Portuguese text that the user or the log will see.
#include <QString>
#include <stdexcept>

class Excecao : public std::runtime_error {
public:
    explicit Excecao(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString &mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// A failure reported by the database server (or by the client library on its behalf).
class ErroBancoDados : public Excecao {
public:
    // What the caller knows of its statement: the server refused it (nothing of it stands), the
    // session was lost (a statement under way is not stored unless it was a commit), or a commit
    // was sent and the session broke before its outcome came back (stored or not: look it up).
    enum class Tipo { Recusado, ConexaoPerdida, ConfirmacaoIncerta };

    ErroBancoDados(const QString &mensagem, const QString &sqlState, Tipo tipo = Tipo::Recusado)
        : Excecao(mensagem), m_sqlState(sqlState), m_tipo(tipo) {}
    // Five-character SQLSTATE; empty when the failure never reached the server.
    const QString &sqlState() const { return m_sqlState; }
    Tipo tipo() const { return m_tipo; }

private:
    QString m_sqlState;
    Tipo m_tipo;
};

// The text the user sees for any exception: the module's own message, else the library's.
inline QString MensagemDaExcecao(const std::exception &erro)
{
    if (const auto *excecao = dynamic_cast<const Excecao *>(&erro))
        return excecao->mensagem();
    return QString::fromUtf8(erro.what());
}

// A text of the system (the C library, a Qt class, the database client, often in English)
// inside a message the operator reads in Portuguese: the sentence says what failed, the
// system's own words follow as such.
inline QString ComTextoDoSistema(const QString &frase, const QString &textoSistema)
{
    return QStringLiteral("%1 (o sistema informou: %2)").arg(frase, textoSistema.simplified());
}
