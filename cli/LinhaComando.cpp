/*
 * Wraps a QCommandLineParser so that an option is registered under a canonical name plus its
 * aliases, then parsed and read back by that name. Registration through comValor and semValor has
 * to come before interpretar, and the getters mean something only after it, because they read the
 * state the parser keeps. Failures come back as false with a message in *erro; nothing here prints
 * or exits.
 */
#include "LinhaComando.h"

#include <climits>

namespace {
// Older spellings still accepted: each program used to name some options in English.
struct Sinonimo {
    const char *nome;
    const char *antigos[2];
};
constexpr Sinonimo kSinonimos[] = {
    {"ajuda", {"help", "h"}},
    {"porta", {"port", nullptr}},
    {"endereco", {"host", nullptr}},
    {"arquivo", {"file", nullptr}},
    {"intervalo", {"interval", nullptr}},
    {"prazo-conexao", {"connect-timeout", nullptr}},
    {"prazo-resposta", {"reply-timeout", nullptr}},
    {"conexao", {"conninfo", nullptr}},
    {"idioma", {"language", nullptr}},
    {"empresa", {"company", nullptr}},
    {"parametro", {"driver", nullptr}},
    {"nao-modal", {"non-modal", nullptr}},
    {"imagem", {"screenshot", nullptr}},
    {"fechar-apos", {"quit-after", nullptr}},
    {"monitoragem", {"log-stdout", nullptr}},
};
}

LinhaComando::LinhaComando(QString uso) : m_uso(std::move(uso))
{
    m_parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    semValor(QStringLiteral("ajuda"));
}

QStringList LinhaComando::nomes(const QString &nome)
{
    QStringList todos{nome};
    for (const Sinonimo &s : kSinonimos) {
        // Expansion works from the canonical name only: "porta" yields porta and port, while
        // "port" yields just itself.
        if (nome == QLatin1String(s.nome)) {
            for (const char *antigo : s.antigos)
                if (antigo)
                    todos << QString::fromLatin1(antigo);
        }
    }
    return todos;
}

void LinhaComando::comValor(const QString &nome)
{
    // The non-empty value name is what makes QCommandLineOption expect a value; semValor leaves it
    // out and so registers a plain switch.
    m_parser.addOption(QCommandLineOption(nomes(nome), QString(), QStringLiteral("valor")));
}

void LinhaComando::semValor(const QString &nome)
{
    m_parser.addOption(QCommandLineOption(nomes(nome)));
}

bool LinhaComando::interpretar(const QStringList &args, QString *erro, bool avulsosPermitidos)
{
    if (!m_parser.parse(args)) {
        // The parser's own text ("Unknown option 'x'.") with the usage, as before.
        *erro = QStringLiteral("%1\n%2").arg(m_parser.errorText(), m_uso);
        return false;
    }
    // Help wins over stray positional arguments, but not over a parse error, which has already
    // returned.
    if (ajuda())
        return true;
    if (!avulsosPermitidos && !avulsos().isEmpty()) {
        *erro = QStringLiteral("unexpected argument '%1'\n%2").arg(avulsos().first(), m_uso);
        return false;
    }
    return true;
}

bool LinhaComando::ajuda() const { return m_parser.isSet(QStringLiteral("ajuda")); }
bool LinhaComando::definida(const QString &nome) const { return m_parser.isSet(nome); }
QString LinhaComando::valor(const QString &nome) const { return m_parser.value(nome); }
QStringList LinhaComando::valores(const QString &nome) const { return m_parser.values(nome); }

void LinhaComando::texto(const QString &nome, QString &saida) const
{
    if (definida(nome))
        saida = valor(nome);
}

bool LinhaComando::inteiro(const QString &nome, int minimo, int maximo, int &saida, QString *erro) const
{
    // An absent option counts as success, so the caller's default in saida stands.
    if (!definida(nome))
        return true;
    const QString t = valor(nome);
    bool ok = false;
    const int n = t.toInt(&ok);
    // toInt clears ok for empty text, non-numbers and int overflow. With limits 1 to 65535, "abc"
    // and "70000" are both refused and saida keeps its old value.
    if (!ok || n < minimo || n > maximo) {
        const QString faixa = maximo == INT_MAX ? (minimo == INT_MIN ? QString() : QStringLiteral(" from %1 up").arg(minimo))
                                                : QStringLiteral(" from %1 to %2").arg(minimo).arg(maximo);
        *erro = QStringLiteral("option --%1 takes a whole number%2, not '%3'").arg(nome, faixa, t);
        return false;
    }
    saida = n;
    return true;
}
