/*
 * Keeps the number only as the edit's text: Value() parses it and setValue() writes it back with
 * fixed decimals, so there is no second copy to keep in step. Key presses are filtered and turned
 * into text edits, gaining the focus normalises the text, and losing it checks the range. Without
 * the focus, painting formats Value() and leaves the text alone.
 */
#include "TNumEdit.h"

#include "FormatoLocal.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <cmath>

namespace {

// What QKeyEvent::text() holds for Ctrl+C, Ctrl+V, Ctrl+X and Backspace: one character each, so
// keyPressEvent() must tell them from typed characters.
constexpr char16_t kCopiar = 0x03, kColar = 0x16, kRecortar = 0x18, kRetrocesso = 0x08;

QString fixo(double valor, int decimais, QChar separador)
{
    // With 2 decimals the limit is 0.005: -0.004 would round to a signed zero, so it becomes plain
    // 0.
    if (std::abs(valor) < 0.5 * std::pow(10.0, -decimais))
        valor = 0; // no "-0,00"
    return QString::number(valor, 'f', decimais).replace(QLatin1Char('.'), separador);
}

} // namespace

TNumEdit::TNumEdit(QWidget *parent) : QLineEdit(parent)
{
    QLineEdit::setAlignment(m_alinhamento | Qt::AlignVCenter);
    reescrever();
}

QChar TNumEdit::separador() const
{
    return FormatoLocal::atual().separadorDecimal;
}

double TNumEdit::Value() const
{
    const QString t = text();
    // An edit still showing its own name counts as 0; otherwise the digit in a name such as
    // NumEdit1 would be read as 1.
    if (!objectName().isEmpty() && t == objectName())
        return 0;
    // The leading 0 gives an empty text or a lone minus the value 0. Characters with no role are
    // skipped: with a comma as separator, "-1.234,5" is collected as "01234.5" and returned as
    // -1234.5.
    QString numero = QStringLiteral("0");
    bool temSeparador = false;
    for (const QChar c : t) {
        if (c.isDigit())
            numero += c;
        else if (c == separador() && !temSeparador) {
            numero += QLatin1Char('.');
            temSeparador = true;
        }
    }
    const double v = numero.toDouble();
    return t.startsWith(QLatin1Char('-')) ? -v : v;
}

void TNumEdit::setValue(double valor)
{
    setText(fixo(valor, m_decimals, separador()));
    if (hasFocus())
        selectAll();
}

void TNumEdit::setDecimals(int decimals)
{
    // Read before m_decimals changes, then rewritten: going from 2 decimals to 0 turns 2,75 into
    // 3, and the lost digits do not come back.
    const double v = Value();
    m_decimals = qBound(0, decimals, 18);
    setValue(v);
}

void TNumEdit::setAlignment(Qt::Alignment alinhamento)
{
    m_alinhamento = alinhamento & Qt::AlignHorizontal_Mask;
    QLineEdit::setAlignment(m_alinhamento | Qt::AlignVCenter);
    update();
}

void TNumEdit::setShowSeparator(bool mostrar)
{
    m_mostraSeparador = mostrar;
    update();
}

bool TNumEdit::foraDaFaixa() const
{
    // Once either limit is not 0 both apply, so a minimum above 0 needs its maximum set as well.
    if (m_minimo == 0 && m_maximo == 0)
        return false;
    const double v = Value();
    return v < m_minimo || v > m_maximo;
}

QString TNumEdit::textoExibido() const
{
    const FormatoLocal &f = FormatoLocal::atual();
    QString mascara = m_mostraSeparador ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (m_decimals > 0)
        mascara += QLatin1Char('.') + QString(m_decimals, QLatin1Char('0'));
    return f.FormatFloat(mascara, Value());
}

void TNumEdit::reescrever()
{
    setValue(Value());
}

void TNumEdit::recusar()
{
    emit teclaRecusada();
    QApplication::beep();
}

bool TNumEdit::tudoSelecionado() const
{
    return !text().isEmpty() && selectedText() == text();
}

void TNumEdit::focusInEvent(QFocusEvent *evento)
{
    QLineEdit::focusInEvent(evento);
    reescrever();
    selectAll();
}

void TNumEdit::focusOutEvent(QFocusEvent *evento)
{
    QLineEdit::focusOutEvent(evento);
    // Another window taking over is not the operator leaving the field.
    const bool saidaDoCampo = evento->reason() != Qt::ActiveWindowFocusReason && evento->reason() != Qt::PopupFocusReason;
    if (!saidaDoCampo || !foraDaFaixa())
        return;
    if (isSignalConnected(QMetaMethod::fromSignal(&TNumEdit::OnOutOfRange)))
        emit OnOutOfRange(this);
    else
        QApplication::beep();
    // Qt cannot veto a focus change: the focus is taken back once the change is over.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Runs later from the event loop, and is dropped if this edit has been destroyed by
            // then.
            setFocus(Qt::OtherFocusReason);
            selectAll();
        },
        Qt::QueuedConnection);
}

void TNumEdit::alternarSinal()
{
    // With all the text selected, minus starts a new negative number instead of flipping the old
    // one's sign.
    if (tudoSelecionado()) {
        setText(QStringLiteral("-"));
        return;
    }
    QString t = text();
    int cursor = cursorPosition();
    if (t.startsWith(QLatin1Char('-'))) {
        t.remove(0, 1);
        cursor = qMax(0, cursor - 1);
    } else {
        t.prepend(QLatin1Char('-'));
        ++cursor;
    }
    setText(t);
    setCursorPosition(cursor);
}

void TNumEdit::teclarSeparador()
{
    if (m_decimals == 0) {
        recusar();
        return;
    }
    const int existente = text().indexOf(separador());
    if (existente >= 0 && !tudoSelecionado()) {
        setCursorPosition(existente + 1);
        return;
    }
    if (hasSelectedText())
        del();
    // What follows the caret becomes the decimals: no more of them than the edit keeps.
    const int cursor = cursorPosition();
    // With 2 decimals and the caret after the 1 of "1234", the text becomes "1,23": the 4 is
    // dropped.
    setText(text().left(cursor) + separador() + text().mid(cursor, m_decimals));
    setCursorPosition(cursor + 1);
}

bool TNumEdit::abrirEspacoDecimal(bool backspace)
{
    const int posSeparador = text().indexOf(separador());
    const int cursor = cursorPosition();
    if (posSeparador < 0 || cursor <= posSeparador || hasSelectedText())
        return true;
    if (text().length() - posSeparador - 1 < m_decimals)
        return true;
    // The decimals are full here. In "1,25" with the caret after the comma, typing 7 first drops
    // the last digit, giving "1,2", and the insertion then makes "1,72". At the end of the text
    // there is no digit to push out, so only Backspace passes.
    if (cursor < text().length()) {
        if (!backspace) {
            setText(text().left(text().length() - 1));
            setCursorPosition(cursor);
        }
        return true;
    }
    return backspace;
}

void TNumEdit::keyPressEvent(QKeyEvent *evento)
{
    const QString tecla = evento->text();
    if (tecla.size() != 1) {
        QLineEdit::keyPressEvent(evento); // caret keys, Delete, Enter
        return;
    }
    QChar c = tecla.at(0);
    const char16_t u = c.unicode();
    if (u == u'\r' || u == u'\n' || u == u'\t' || u == 0x1b) {
        QLineEdit::keyPressEvent(evento);
        return;
    }
    if (u == kCopiar || u == kColar || u == kRecortar) {
        QLineEdit::keyPressEvent(evento);
        return;
    }
    // Comma and point both count as the decimal key, whatever the local separator is.
    if (c == QLatin1Char(',') || c == QLatin1Char('.'))
        c = separador();
    const bool backspace = u == kRetrocesso;
    if (!c.isDigit() && c != separador() && c != QLatin1Char('-') && !backspace) {
        recusar();
        return;
    }
    // A digit typed ahead of the minus would leave the sign inside the number, where Value()
    // ignores it.
    if (c != QLatin1Char('-') && text().startsWith(QLatin1Char('-')) && cursorPosition() == 0 && !hasSelectedText()) {
        recusar();
        return;
    }
    if (c == QLatin1Char('-')) {
        alternarSinal();
        return;
    }
    if (c == separador()) {
        teclarSeparador();
        return;
    }
    if (!abrirEspacoDecimal(backspace)) {
        recusar();
        return;
    }
    if (backspace)
        QLineEdit::keyPressEvent(evento);
    else
        insert(QString(c));
}

void TNumEdit::paintEvent(QPaintEvent *evento)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(evento);
        return;
    }
    // The frame and background as the edit draws them, the text as the value reads.
    QStyleOptionFrame opcao;
    initStyleOption(&opcao);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opcao, &p, this);
    const QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &opcao, this).adjusted(2, 0, -2, 0);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    // Drawn from the value: with a decimal comma and points for thousands, a text of "1234,5"
    // reads 1.234,50 while text() stays as typed.
    p.drawText(area, int(m_alinhamento | Qt::AlignVCenter), textoExibido());
}
