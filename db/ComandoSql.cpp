/*
 * Rewrites SQL text with named parameters into numbered ones in a single left-to-right pass, and
 * keeps the results in a process-wide cache. The scanner copies quoted runs and comments whole
 * through the two helpers, so a colon inside them never reaches the parameter branch. Callers of
 * obter share one immutable result per exact text, guarded by a mutex during lookup and insertion.
 */
#include "ComandoSql.h"

#include <QHash>
#include <mutex>

namespace {
bool caractereDeNome(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Copies a quoted run (string literal or quoted identifier) starting at i; returns the index after it.
qsizetype copiarAspas(const QString &t, qsizetype i, QString &saida)
{
    const QChar aspa = t.at(i);
    saida += aspa;
    ++i;
    while (i < t.size()) {
        saida += t.at(i);
        if (t.at(i) == aspa) {
            // A doubled quote is an escaped one, so the run goes on: 'it''s :x' is copied as a
            // single literal and :x stays text.
            if (i + 1 < t.size() && t.at(i + 1) == aspa) { // doubled quote inside
                saida += aspa;
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return i;
}

qsizetype copiarAte(const QString &t, qsizetype i, const QString &fim, QString &saida)
{
    const qsizetype f = t.indexOf(fim, i);
    // Without a terminator the rest of the text is copied, so the caller's loop still ends.
    const qsizetype ate = f < 0 ? t.size() : f + fim.size();
    saida += t.mid(i, ate - i);
    return ate;
}
}

ComandoSql ComandoSql::analisar(const QString &t)
{
    ComandoSql c;
    QString saida;
    saida.reserve(t.size() + 8);
    qsizetype i = 0;
    while (i < t.size()) {
        const QChar ch = t.at(i);
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            i = copiarAspas(t, i, saida);
        } else if (ch == QLatin1Char('-') && t.mid(i, 2) == QLatin1String("--")) {
            i = copiarAte(t, i, QStringLiteral("\n"), saida);
        } else if (ch == QLatin1Char('/') && t.mid(i, 2) == QLatin1String("/*")) {
            i = copiarAte(t, i, QStringLiteral("*/"), saida);
        } else if (ch == QLatin1Char(':')) {
            // Tested before the name scan, and each pair yields one colon: a cast has to be
            // written "x::::int" to reach the server as "x::int".
            if (i + 1 < t.size() && t.at(i + 1) == QLatin1Char(':')) {
                saida += QLatin1Char(':');
                i += 2;
                continue;
            }
            qsizetype f = i + 1;
            while (f < t.size() && caractereDeNome(t.at(f)))
                ++f;
            if (f == i + 1) { // a lone colon is text
                saida += ch;
                ++i;
                continue;
            }
            const QString nome = t.mid(i + 1, f - i - 1);
            qsizetype n = -1;
            for (qsizetype k = 0; k < c.nomes.size(); ++k) {
                // Names match without regard to case, and the first spelling is kept: ":a, :B, :A"
                // becomes "$1, $2, $1" with nomes holding a and B.
                if (c.nomes.at(k).compare(nome, Qt::CaseInsensitive) == 0) {
                    n = k;
                    break;
                }
            }
            if (n < 0) {
                c.nomes.append(nome);
                n = c.nomes.size() - 1;
            }
            saida += QLatin1Char('$') + QString::number(n + 1);
            i = f;
        } else {
            saida += ch;
            ++i;
        }
    }
    c.textoServidor = saida.toUtf8();
    return c;
}

std::shared_ptr<const ComandoSql> ComandoSql::obter(const QString &texto)
{
    // Shared by every thread that runs statements.
    static std::mutex trava;
    static QHash<QString, std::shared_ptr<const ComandoSql>> cache;
    std::lock_guard<std::mutex> guarda(trava);
    auto it = cache.constFind(texto);
    if (it != cache.constEnd())
        return it.value();
    // Clearing drops only the cache's references; a caller still holding a shared_ptr keeps its
    // statement alive.
    if (cache.size() > 4096) // texts built at run time must not grow it forever
        cache.clear();
    auto c = std::make_shared<const ComandoSql>(analisar(texto));
    cache.insert(texto, c);
    return c;
}
