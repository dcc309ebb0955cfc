#pragma once
#include "HostOptions.h"

#include <QObject>
#include <QTimer>

class QWidget;

// Answers the module's dialogs as a person would, by the names of their controls: types the
// lookup's search and takes the row, copies the error dialog's technical text and prints it,
// opens the error-code table from the station window and prints it from its preview.
class DialogDriver : public QObject {
    Q_OBJECT
public:
    explicit DialogDriver(const HostOptions &opcoes);
    void arm();
    int status() const { return m_status; }

private:
    void verificar();
    void responderPesquisa(QWidget *dialogo);
    void copiarErro(QWidget *dialogo);
    void imprimirTabela(QWidget *preview);
    void fail(const QString &causa);

    HostOptions m_opcoes;
    QTimer m_timer;
    int m_status = 0;
    bool m_pesquisaFeita = false;
    bool m_tabelaPedida = false;
    bool m_tabelaImpressa = false;
};
