/*
 * The deque is the full record and the widget's text a copy of it: anexar feeds both while
 * visible, the deque alone while hidden.
 */
#include "MemoMonitoragem.h"

#include <QScrollBar>

MemoMonitoragem::MemoMonitoragem(QWidget *parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setMaximumBlockCount(kMaximoLinhas);
}

void MemoMonitoragem::anexar(const QStringList &linhas)
{
    for (const QString &linha : linhas)
        m_linhas.push_back(linha);
    while (m_linhas.size() > size_t(kMaximoLinhas))
        m_linhas.pop_front();
    if (isVisible())
        appendPlainText(linhas.join(QLatin1Char('\n')));
}

void MemoMonitoragem::limpar()
{
    m_linhas.clear();
    clear();
}

QString MemoMonitoragem::texto() const
{
    QStringList todas;
    todas.reserve(qsizetype(m_linhas.size()));
    for (const QString &linha : m_linhas)
        todas.append(linha);
    return todas.join(QLatin1Char('\n'));
}

void MemoMonitoragem::showEvent(QShowEvent *evento)
{
    // Replaces the text instead of appending, since lines from an earlier showing may still be
    // there.
    setPlainText(texto());
    // Scrolls to the newest line.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    QPlainTextEdit::showEvent(evento);
}
