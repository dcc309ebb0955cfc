#pragma once
// The band across the station window that says, from across the line, whether it runs: green
// while it produces, red when stopped (with why), amber while it waits on a link.
#include <QColor>
#include <QFrame>

class QLabel;

class FaixaEstado : public QFrame {
    Q_OBJECT
public:
    enum class Estado { EmProducao, Parado, AguardandoLigacao };

    explicit FaixaEstado(QWidget *parent = nullptr);

    // detalhe: the line that runs, the stop's cause or the link waited on; may be empty.
    void mostrar(Estado estado, const QString &detalhe);

    Estado estado() const { return m_estado; }
    QString titulo() const;
    QString detalhe() const;
    static QColor corDe(Estado estado);
    static QString tituloDe(Estado estado);
    // A bold caption in large type, read from across the line.
    static QLabel *rotuloGrande(QWidget *pai, const char *nome, int pontos);

private:
    Estado m_estado = Estado::Parado;
    QLabel *m_titulo = nullptr;
    QLabel *m_detalhe = nullptr;
};
