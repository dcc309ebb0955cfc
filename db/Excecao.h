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
    ErroBancoDados(const QString &mensagem, const QString &sqlState)
        : Excecao(mensagem), m_sqlState(sqlState) {}
    // Five-character SQLSTATE; empty when the failure never reached the server.
    const QString &sqlState() const { return m_sqlState; }

private:
    QString m_sqlState;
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
