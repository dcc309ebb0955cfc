#pragma once
// The frame a simulated scale sends, written as a template so one simulator can stand in for
// the many scale models a station is configured for.
//
// Template syntax (besides the control characters of CaracteresControle):
//   {peso}            the weight, 3 decimals, '.' point, no padding: "12.500", "-0.250"
//   {peso:W.D}        right-aligned in at least W characters (blanks), D decimals, '.' point
//   {peso:0W.D}       the same padded with zeros after the sign: "-012.500"
//   {peso:W,D}        ',' as decimal point
//   {peso:W_D}        implied decimals, no point at all: 12.5 in {peso:06_3} is "012500"
//   {peso:W}          whole kilograms
//   {estavel}         'S' when the weight is stable, 'U' when it is moving
//   {estavel:A|B}     text A when stable, B when moving; either may be empty ("{estavel:|U}")
//   {{ and }}         a literal brace
// A weight too wide for W is written whole, never cut: a shortened number would be a wrong
// weight, while a longer frame is refused by the station's length checks.
#include <QByteArray>
#include <QList>
#include <QString>

class ModeloQuadroBalanca {
public:
    // Positional frame: stability character in position 1 ('S' stable, 'M' moving), weight
    // in positions 3 to 9 with three decimals, e.g. "ST001.250kg" + CR LF.
    static const QString Padrao;
    // The bracketed protocol: "[12.345]" when stable, "[U12.345]" when moving, + CR LF.
    static const QString Colchetes;

    ModeloQuadroBalanca();
    // False with erro set when the template is malformed; the previous template then stays.
    bool definir(const QString &modelo, QString *erro);
    QByteArray quadro(double peso, bool estavel) const;

private:
    struct Parte {
        enum Tipo { Texto, Peso, Estabilidade } tipo = Texto;
        QByteArray texto;    // Texto; the stable text for Estabilidade
        QByteArray instavel; // Estabilidade only
        int largura = 0;
        int casas = 3;
        char separador = '.'; // 0: implied decimals
        bool zeros = false;
    };

    static bool lerCampo(const QString &campo, Parte &parte, QString *erro);
    static bool lerPeso(const QString &formato, Parte &parte, QString *erro);
    static bool lerEstabilidade(const QString &textos, Parte &parte, QString *erro);
    static QByteArray formatarPeso(double peso, const Parte &parte);

    QList<Parte> FPartes;
};
