/*
 * Puts Portuguese stop causes into the operator's language through a table of patterns and
 * translatable templates. traduzir splits off a system text at the end, and traduzirFrase fills
 * the template of the first pattern that matches, going back to traduzir for a cause wrapped in
 * another. doBanco works earlier, wording a database failure so that it can be recognised here.
 */
#include "FraseParada.h"

#include "Excecao.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

// traduzir and doBanco both search for this exact text, leading space and bracket included; a
// cause worded otherwise is treated as having no system part.
const QString kSistema = QStringLiteral(" (o sistema informou: ");

// The station's own causes: the Portuguese text as a pattern (its variable parts captured in
// the order the translated template numbers them) and that template; a cause that wraps another
// captures it last, and that one is translated in turn.
struct Causa {
    const char *padrao;
    const char *modelo;
    bool envolveOutra = false;
};
// The first match wins. Each pattern needs as many captures as its template has numbered places.
// QT_TRANSLATE_NOOP only marks the text for extraction; the lookup happens in traduzirFrase, under
// the same context name.
const Causa kCausas[] = {
    {R"x(^O controlador da esteira desconectou antes de receber a resposta "(.*)"$)x",
     QT_TRANSLATE_NOOP("FraseParada", "O controlador da esteira desconectou antes de receber a resposta \"%1\"")},
    {R"x(^Sem conexão com o banco de dados; a conexão será tentada de novo na próxima operação$)x",
     QT_TRANSLATE_NOOP("FraseParada",
                       "Sem conexão com o banco de dados; a conexão será tentada de novo na próxima operação")},
    {R"x(^A conexão com o banco de dados caiu e foi restabelecida; a operação em andamento foi interrompida$)x",
     QT_TRANSLATE_NOOP("FraseParada", "A conexão com o banco de dados caiu e foi restabelecida; a operação em "
                                      "andamento foi interrompida")},
    {R"x(^O banco de dados recusou a operação$)x", QT_TRANSLATE_NOOP("FraseParada", "O banco de dados recusou a operação")},
    {R"x(^Leitura recusada: o campo (.+?) '(.*)' não é um número inteiro$)x",
     QT_TRANSLATE_NOOP("FraseParada", "Leitura recusada: o campo %1 '%2' não é um número inteiro")},
    {R"x(^'(.*)' não é um peso válido$)x", QT_TRANSLATE_NOOP("FraseParada", "'%1' não é um peso válido")},
    {R"x(^Etiqueta não impressa$)x", QT_TRANSLATE_NOOP("FraseParada", "Etiqueta não impressa")},
    {R"x(^Erro desconhecido$)x", QT_TRANSLATE_NOOP("FraseParada", "Erro desconhecido")},
    // A cause of a named link ("PLC opc.tcp://…: …"): the name stays, the cause is translated.
    {R"x(^(PLC\b.*?): (.+)$)x", "%1: %2", true},
    {R"x(^reinício automático não concluído: (.+)$)x",
     QT_TRANSLATE_NOOP("FraseParada", "reinício automático não concluído: %1"), true},
};

QString traduzirFrase(const QString &frase)
{
    for (const Causa &causa : kCausas) {
        const QRegularExpression padrao(QString::fromUtf8(causa.padrao));
        const QRegularExpressionMatch achado = padrao.match(frase);
        if (!achado.hasMatch())
            continue;
        QString texto = QCoreApplication::translate("FraseParada", causa.modelo);
        // Zero for a pattern without captures, so the loop is skipped and the template is used as
        // it is.
        const int ultima = achado.lastCapturedIndex();
        // For "PLC x: Erro desconhecido" the first capture, "PLC x", goes in unchanged and the
        // second through traduzir. The recursion ends because a wrapped cause is shorter than its
        // sentence.
        for (int i = 1; i <= ultima; ++i)
            texto = texto.arg(causa.envolveOutra && i == ultima ? FraseParada::traduzir(achado.captured(i))
                                                                : achado.captured(i));
        return texto;
    }
    return frase;
}

} // namespace

namespace FraseParada {

QString porErro(const QString &hora, const QString &causa)
{
    return QCoreApplication::translate("FraseParada", "Parada por erro às %1: %2").arg(hora, traduzir(causa));
}

QString traduzir(const QString &causa)
{
    const qsizetype sistema = causa.lastIndexOf(kSistema);
    if (sistema < 0 || !causa.endsWith(QLatin1Char(')')))
        return traduzirFrase(causa);
    // The final 1 drops the closing bracket: "A (o sistema informou: x)" has 25 characters, the
    // marker starts at 1 and takes 22, which leaves 1, the "x".
    const QString textoSistema = causa.mid(sistema + kSistema.size(), causa.size() - sistema - kSistema.size() - 1);
    // Both values go in with one arg call, so a "%1" inside the system's text is not taken for a
    // place to fill.
    return QCoreApplication::translate("FraseParada", "%1 (o sistema informou: %2)")
        .arg(traduzirFrase(causa.left(sistema)), textoSistema);
}

QString doBanco(const ErroBancoDados &erro)
{
    if (erro.mensagem().contains(kSistema))
        return erro.mensagem();
    // This sentence has to match its entry in kCausas, or traduzir would leave it in Portuguese.
    return ComTextoDoSistema(QStringLiteral("O banco de dados recusou a operação"), erro.mensagem());
}

} // namespace FraseParada
