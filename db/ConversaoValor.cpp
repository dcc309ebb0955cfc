/*
 * Turns bound parameters into the type number and text sent to the PostgreSQL server, and turns
 * the server's text output back into Qt values. On the way out, oidDoParametro and
 * textoDoParametro switch on the same parameter type, so the two must be changed together. On the
 * way back, deTextoServidor picks a reader by the column's type number and leaves unlisted types
 * as text. Nothing here keeps state between calls, and the caller settles NULL before a value is
 * read.
 */
#include "ConversaoValor.h"

#include <QLocale>
#include <cmath>
#include <limits>
#include <libpq-fe.h>

namespace ConversaoValor {

namespace {
constexpr unsigned kOidBool = 16;
constexpr unsigned kOidBytea = 17;
constexpr unsigned kOidInt2 = 21;
constexpr unsigned kOidInt4 = 23;
constexpr unsigned kOidOid = 26;
constexpr unsigned kOidFloat4 = 700;
constexpr unsigned kOidFloat8 = 701;
constexpr unsigned kOidTime = 1083;
constexpr unsigned kOidTimestampTz = 1184;

// Fifteen significant digits, the precision a double carries for decimal values: a weight
// worked out as 16.08 - 0.5 is stored as 15.58, not as its binary neighbour 15.579999999999998.
QByteArray textoNumero(double v)
{
    return QByteArray::number(v, 'g', 15);
}

QDate lerData(const QString &t)
{
    // Cutting at ten characters lets the date part of a full timestamp through as well. Text in
    // neither layout gives an invalid QDate.
    QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    if (!d.isValid()) // a session whose DateStyle is "SQL, DMY" or "German"
        d = QDate::fromString(t.left(10).replace(QLatin1Char('.'), QLatin1Char('/')),
                              QStringLiteral("dd/MM/yyyy"));
    return d;
}

QTime lerHora(const QString &t)
{
    // "hh:mm:ss" with optional fraction of up to six digits; milliseconds are kept.
    QString h = t;
    const qsizetype ponto = h.indexOf(QLatin1Char('.'));
    int ms = 0;
    if (ponto >= 0) {
        QString fracao = h.mid(ponto + 1).left(3);
        // The fraction counts from the left: ".5" is padded to "500" and means 500 ms, where a
        // bare "5" would mean 5. Digits past the third are cut, not rounded.
        while (fracao.size() < 3)
            fracao += QLatin1Char('0');
        ms = fracao.toInt();
        h = h.left(ponto);
    }
    QTime tempo = QTime::fromString(h.left(8), QStringLiteral("HH:mm:ss"));
    return tempo.isValid() ? tempo.addMSecs(ms) : QTime();
}

QDateTime lerDataHora(QString t, bool comFuso)
{
    if (comFuso) {
        // The server writes "+00", "-03" or "+05:30" after the time.
        const qsizetype sinal = qMax(t.lastIndexOf(QLatin1Char('+')), t.lastIndexOf(QLatin1Char('-')));
        // The hyphens of the date sit at positions 4 and 7, so a sign past 10 belongs to the
        // offset: in "2024-05-01 12:00:00-03" it is at 19.
        if (sinal > 10) {
            QString fuso = t.mid(sinal);
            if (fuso.size() == 3)
                fuso += QLatin1String(":00");
            t = t.left(sinal);
            // Parses whole seconds; the next statement adds the fraction back from the text, which
            // has already lost its offset.
            QDateTime dt = QDateTime::fromString(t.left(19).replace(QLatin1Char(' '), QLatin1Char('T')) + fuso,
                                                 Qt::ISODate);
            dt = dt.addMSecs(lerHora(t.mid(11)).msec());
            return dt.toLocalTime();
        }
    }
    const QDate d = lerData(t);
    const QTime h = t.size() > 11 ? lerHora(t.mid(11)) : QTime(0, 0);
    return QDateTime(d, h.isValid() ? h : QTime(0, 0));
}
}

unsigned oidDoParametro(const TParam &p)
{
    switch (p.Tipo()) {
    case TipoParametro::Inteiro: return kOidInteiro;
    case TipoParametro::Real: return kOidNumerico;
    case TipoParametro::Data: return kOidData;
    case TipoParametro::DataHora: return kOidDataHora;
    case TipoParametro::Texto:
    case TipoParametro::Desconhecido: return kOidDesconhecido;
    }
    return kOidDesconhecido;
}

QByteArray textoDoParametro(const TParam &p)
{
    // An empty string also gives an empty array, so the result alone cannot tell NULL from '';
    // TDatabase::Passo::de records IsNull() separately.
    if (p.IsNull())
        return QByteArray();
    const QVariant &v = p.Value();
    switch (p.Tipo()) {
    case TipoParametro::Inteiro: return QByteArray::number(v.toLongLong());
    case TipoParametro::Real: {
        const double d = v.toDouble();
        if (std::isnan(d))
            return QByteArrayLiteral("NaN");
        if (std::isinf(d))
            return d > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity");
        return textoNumero(d);
    }
    case TipoParametro::Data: return v.toDate().toString(Qt::ISODate).toUtf8();
    case TipoParametro::DataHora:
        // No offset is written, because the value is bound as a timestamp without time zone; the C
        // locale keeps the text independent of the station's language.
        return QLocale::c().toString(v.toDateTime(), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
    case TipoParametro::Texto:
    case TipoParametro::Desconhecido: return v.toString().toUtf8();
    }
    return QByteArray();
}

QVariant deTextoServidor(const char *texto, int tamanho, unsigned oid)
{
    switch (oid) {
    case kOidBool: return QVariant(texto[0] == 't');
    case kOidInt2:
    case kOidInt4:
    case kOidInteiro:
    // fromRawData does not copy, which is enough because the number is parsed before the call
    // returns. Integers of every width come back as 64-bit values.
    case kOidOid: return QVariant(QByteArray::fromRawData(texto, tamanho).toLongLong());
    case kOidFloat4:
    case kOidFloat8:
    case kOidNumerico: {
        const QByteArray t = QByteArray::fromRawData(texto, tamanho);
        if (t == "NaN")
            return QVariant(std::numeric_limits<double>::quiet_NaN());
        if (t == "Infinity" || t == "-Infinity")
            return QVariant(t.startsWith('-') ? -HUGE_VAL : HUGE_VAL);
        return QVariant(t.toDouble());
    }
    case kOidData: return QVariant(lerData(QString::fromLatin1(texto, tamanho)));
    case kOidTime: return QVariant(lerHora(QString::fromLatin1(texto, tamanho)));
    case kOidDataHora: return QVariant(lerDataHora(QString::fromLatin1(texto, tamanho), false));
    case kOidTimestampTz: return QVariant(lerDataHora(QString::fromLatin1(texto, tamanho), true));
    case kOidBytea: {
        // PQunescapeBytea reads up to the terminating zero and ignores tamanho; n carries the
        // decoded length, so zero bytes inside the data survive. Its buffer is released with
        // PQfreemem once copied.
        size_t n = 0;
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(texto), &n);
        if (!bytes)
            return QVariant(QByteArray());
        QByteArray b(reinterpret_cast<const char *>(bytes), static_cast<qsizetype>(n));
        PQfreemem(bytes);
        return QVariant(b);
    }
    default: return QVariant(QString::fromUtf8(texto, tamanho));
    }
}

// Judges the stored type, not the content: a double holding 3.0 and a bool both give false.
bool ehInteiro(const QVariant &valor)
{
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return true;
    default: return false;
    }
}

bool ehNumero(const QVariant &valor)
{
    return ehInteiro(valor) || valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float;
}

QString textoParaServidor(const QVariant &valor)
{
    TParam p;
    p.setValue(valor);
    return QString::fromUtf8(textoDoParametro(p));
}

} // namespace ConversaoValor
