#pragma once
// Plays a label printer's raw port (a Zebra's 9100): every client that connects sends ZPL,
// each ^XA..^XZ label is stored as its own file DIR/rotulo_NNNN.zpl, and bytes left without
// their ^XZ when a client disconnects are kept as rotulo_NNNN.parcial, so nothing sent is
// lost from sight. Numbers go on after the highest already in the folder, so a second run
// never overwrites the first run's labels. The printer answers nothing.
#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include "SeparadorRotulos.h"

class QTcpSocket;

class ImpressoraRotulos : public QObject {
    Q_OBJECT
public:
    explicit ImpressoraRotulos(const QString &pasta, QObject *parent = nullptr);
    ~ImpressoraRotulos() override;

    // porta 0 takes a free port; see porta(). Creates the folder when missing.
    bool escutar(quint16 porta, QString *erro);
    quint16 porta() const { return FServidor.serverPort(); }
    int clientes() const { return int(FClientes.size()); }
    static QString nomeArquivo(int numero, bool completo);

signals:
    void conectado();
    void desconectado();
    // completo: it ended with ^XZ; otherwise the client left in the middle of it.
    void rotuloRecebido(int numero, const QString &caminho, const QByteArray &bytes, bool completo);
    // A label that could not be written to the folder.
    void falhaAoGravar(const QString &mensagem);

private:
    void aceitar();
    void ler(QTcpSocket *cliente);
    void remover(QTcpSocket *cliente);
    void guardar(const QByteArray &bytes, bool completo);
    int maiorNumeroNaPasta() const;

    QString FPasta;
    QTcpServer FServidor;
    QHash<QTcpSocket *, SeparadorRotulos> FClientes;
    int FUltimo = 0;
};
