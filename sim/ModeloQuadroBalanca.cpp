/*
 * Turns a frame template into a list of parts once, in definir, so that quadro only has to walk
 * the list and append bytes for each frame. lerCampo passes the text between braces to lerPeso or
 * lerEstabilidade, which fill one Parte, while the text around the fields becomes Texto parts.
 * Errors travel through the caller's erro, which must not be null. definir empties it first,
 * because an empty erro is also how the code tells success from failure after an escape is read.
 */
#include "ModeloQuadroBalanca.h"
#include "CaracteresControle.h"
#include "TextoAnsi.h"

#include <QRegularExpression>
#include <cmath>

const QString ModeloQuadroBalanca::Padrao = QStringLiteral("{estavel:S|M}T{peso:07.3}kg<CR><LF>");
const QString ModeloQuadroBalanca::Colchetes = QStringLiteral("[{estavel:|U}{peso:0.3}]<CR><LF>");

namespace {
// Beyond these a template is surely a typing mistake, and the doubles would lose digits.
constexpr int LARGURA_MAXIMA = 40;
constexpr int CASAS_MAXIMAS = 9;

// Splits "{...}" off the template at i; i ends past the closing brace.
bool separarCampo(const QString &modelo, qsizetype &i, QString &campo, QString *erro)
{
    // i is on the '{', so this finds the first '}' after it: a field's own text cannot contain
    // one.
    const qsizetype fim = modelo.indexOf(QLatin1Char('}'), i);
    if (fim < 0) {
        *erro = QStringLiteral("unclosed '{' at position %1 of the template").arg(i + 1);
        return false;
    }
    campo = modelo.mid(i + 1, fim - i - 1);
    i = fim + 1;
    return true;
}
}

ModeloQuadroBalanca::ModeloQuadroBalanca()
{
    QString erro;
    definir(Padrao, &erro);
}

bool ModeloQuadroBalanca::definir(const QString &modelo, QString *erro)
{
    QList<Parte> partes;
    Parte texto;
    erro->clear();
    for (qsizetype i = 0; i < modelo.size();) {
        const QChar c = modelo.at(i);
        const QChar seguinte = i + 1 < modelo.size() ? modelo.at(i + 1) : QChar();
        char byte = 0;
        // Doubled braces are tested first, otherwise '{{' would open a field. In '{peso}}}' the
        // field ends at the first '}' and the other two become one literal brace.
        if ((c == QLatin1Char('{') || c == QLatin1Char('}')) && seguinte == c) {
            texto.texto += char(c.unicode());
            i += 2;
        } else if (c == QLatin1Char('}')) {
            *erro = QStringLiteral("lone '}' at position %1 of the template; write '}}'").arg(i + 1);
            return false;
        } else if (c == QLatin1Char('{')) {
            QString campo;
            Parte parte;
            if (!separarCampo(modelo, i, campo, erro) || !lerCampo(campo, parte, erro))
                return false;
            // The text before the field goes in even when empty, as it then adds no bytes to the
            // frame.
            partes << texto << parte;
            texto = Parte();
        } else if (CaracteresControle::lerEscape(modelo, i, byte, erro)) {
            // This branch does not move i, so it relies on lerEscape having stepped past the
            // sequence.
            texto.texto += byte;
        } else if (!erro->isEmpty()) {
            // False with erro set is a malformed escape; false with erro empty is just an ordinary
            // character, handled below.
            return false;
        } else {
            texto.texto += TextoAnsi::codificar(QString(c));
            ++i;
        }
    }
    // The only write to FPartes, so each error return above leaves the earlier parts in use.
    FPartes = partes << texto;
    return true;
}

bool ModeloQuadroBalanca::lerCampo(const QString &campo, Parte &parte, QString *erro)
{
    const qsizetype doisPontos = campo.indexOf(QLatin1Char(':'));
    // With no colon doisPontos is -1, and left(-1) returns the whole text, so '{peso}' yields the
    // name 'peso'.
    const QString nome = campo.left(doisPontos);
    const bool temFormato = doisPontos >= 0;
    const QString formato = campo.mid(doisPontos + 1);
    if (nome == QLatin1String("peso"))
        return lerPeso(temFormato ? formato : QStringLiteral("0.3"), parte, erro);
    if (nome == QLatin1String("estavel"))
        return lerEstabilidade(temFormato ? formato : QStringLiteral("S|U"), parte, erro);
    *erro = QStringLiteral("unknown field '{%1}': use {peso...} or {estavel...}").arg(campo);
    return false;
}

bool ModeloQuadroBalanca::lerPeso(const QString &formato, Parte &parte, QString *erro)
{
    // For '07.3' the groups are '0', '7', '.' and '3': zero padding, width 7, 3 decimals. For
    // '0.3' the optional first group gives way because a width digit is required, leaving width 0
    // and no padding. In '5' the last group is empty, which toInt reads as 0 decimals.
    static const QRegularExpression forma(QStringLiteral("^(0?)(\\d{1,2})(?:([.,_])(\\d))?$"));
    const QRegularExpressionMatch m = forma.match(formato);
    const int largura = m.captured(2).toInt();
    const int casas = m.captured(4).toInt();
    if (!m.hasMatch() || largura > LARGURA_MAXIMA || casas > CASAS_MAXIMAS) {
        *erro = QStringLiteral("bad weight format '%1': use W.D, 0W.D, W,D, W_D or W (W up to %2, D up to %3)")
                    .arg(formato).arg(LARGURA_MAXIMA).arg(CASAS_MAXIMAS);
        return false;
    }
    parte.tipo = Parte::Peso;
    parte.zeros = !m.captured(1).isEmpty();
    parte.largura = largura;
    parte.casas = casas;
    const QString separador = m.captured(3);
    parte.separador = separador == QLatin1String("_") ? 0 : separador.isEmpty() ? '.' : char(separador.at(0).unicode());
    return true;
}

bool ModeloQuadroBalanca::lerEstabilidade(const QString &textos, Parte &parte, QString *erro)
{
    // split keeps empty pieces, so '|U' has two sides and passes, while 'S' and 'A|B|C' are
    // refused.
    const QStringList lados = textos.split(QLatin1Char('|'));
    if (lados.size() != 2) {
        *erro = QStringLiteral("bad stability texts '%1': use STABLE|MOVING").arg(textos);
        return false;
    }
    parte.tipo = Parte::Estabilidade;
    parte.texto = CaracteresControle::expandir(lados.at(0), erro);
    if (!erro->isEmpty())
        return false;
    parte.instavel = CaracteresControle::expandir(lados.at(1), erro);
    return erro->isEmpty();
}

QByteArray ModeloQuadroBalanca::formatarPeso(double peso, const Parte &parte)
{
    // Formatted without its sign, so that zero padding can go between the sign and the digits.
    QByteArray digitos = QByteArray::number(std::fabs(peso), 'f', parte.casas);
    // A weight that rounds to zero carries no sign: scales never show "-0.000".
    const bool negativo = peso < 0 && digitos.count('0') + digitos.count('.') != digitos.size();
    if (parte.separador == 0)
        digitos.replace('.', QByteArray());
    else
        digitos.replace('.', QByteArray(1, parte.separador));
    const QByteArray sinal = negativo ? QByteArray("-") : QByteArray();
    // For -12.5 with width 8 and 3 decimals, 6 characters plus the sign leave 1 to fill:
    // '-012.500' with zeros, ' -12.500' with blanks. A weight wider than the field gives 0.
    const qsizetype falta = qMax<qsizetype>(0, parte.largura - sinal.size() - digitos.size());
    if (parte.zeros)
        return sinal + QByteArray(falta, '0') + digitos;
    return QByteArray(falta, ' ') + sinal + digitos;
}

QByteArray ModeloQuadroBalanca::quadro(double peso, bool estavel) const
{
    QByteArray saida;
    for (const Parte &p : FPartes) {
        if (p.tipo == Parte::Peso)
            saida += formatarPeso(peso, p);
        else if (p.tipo == Parte::Estabilidade)
            saida += estavel ? p.texto : p.instavel;
        else
            saida += p.texto;
    }
    return saida;
}
