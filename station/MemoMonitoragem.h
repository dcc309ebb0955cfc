#pragma once
// The window's monitor log. A station logs some thirty lines a box for days, and laying text
// out costs more than the box itself; the memo is hidden on a running station, so it keeps its
// newest lines in a list and lays them out only while it is shown.
#include <QPlainTextEdit>
#include <QStringList>
#include <deque>

class MemoMonitoragem : public QPlainTextEdit {
    Q_OBJECT
public:
    // A station runs for days; the log keeps the newest lines only.
    static constexpr int kMaximoLinhas = 20000;

    explicit MemoMonitoragem(QWidget *parent = nullptr);

    void anexar(const QStringList &linhas);
    void limpar();
    // The lines kept, oldest first, one per line, whether the memo is shown or not.
    QString texto() const;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    std::deque<QString> m_linhas;
};
