#include "ImpressoraRotulos.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QTcpSocket>

#include <cerrno>
#include <cstdio>
#include <cstring>

ImpressoraRotulos::ImpressoraRotulos(const QString &pasta, QObject *parent) : QObject(parent), FPasta(pasta)
{
    connect(&FServidor, &QTcpServer::newConnection, this, &ImpressoraRotulos::aceitar);
}

// The server deletes its sockets after this object's members are gone; their last
// "disconnected" must not reach it then.
ImpressoraRotulos::~ImpressoraRotulos()
{
    for (auto it = FClientes.cbegin(); it != FClientes.cend(); ++it)
        QObject::disconnect(it.key(), nullptr, this, nullptr);
}

QString ImpressoraRotulos::nomeArquivo(int numero, bool completo)
{
    return QStringLiteral("rotulo_%1.%2").arg(numero, 4, 10, QLatin1Char('0')).arg(completo ? "zpl" : "parcial");
}

bool ImpressoraRotulos::escutar(quint16 porta, QString *erro)
{
    if (!QDir().mkpath(FPasta)) {
        *erro = QStringLiteral("cannot create the folder %1").arg(FPasta);
        return false;
    }
    FUltimo = maiorNumeroNaPasta();
    if (FServidor.listen(QHostAddress::Any, porta))
        return true;
    *erro = QStringLiteral("cannot listen on port %1: %2").arg(porta).arg(FServidor.errorString());
    return false;
}

int ImpressoraRotulos::maiorNumeroNaPasta() const
{
    static const QRegularExpression nome(QStringLiteral(R"(^rotulo_(\d+)\.(zpl|parcial)$)"));
    int maior = 0;
    for (const QString &arquivo : QDir(FPasta).entryList(QDir::Files)) {
        const QRegularExpressionMatch m = nome.match(arquivo);
        if (m.hasMatch())
            maior = std::max(maior, m.captured(1).toInt());
    }
    return maior;
}

void ImpressoraRotulos::aceitar()
{
    while (QTcpSocket *cliente = FServidor.nextPendingConnection()) {
        FClientes.insert(cliente, SeparadorRotulos());
        connect(cliente, &QTcpSocket::readyRead, this, [this, cliente] { ler(cliente); });
        connect(cliente, &QTcpSocket::disconnected, this, [this, cliente] { remover(cliente); });
        emit conectado();
        // Bytes may have arrived with the connection itself.
        ler(cliente);
    }
}

void ImpressoraRotulos::ler(QTcpSocket *cliente)
{
    auto it = FClientes.find(cliente);
    if (it == FClientes.end())
        return;
    for (const QByteArray &rotulo : it->acrescentar(cliente->readAll()))
        guardar(rotulo, true);
}

void ImpressoraRotulos::remover(QTcpSocket *cliente)
{
    ler(cliente);
    const QByteArray resto = FClientes.take(cliente).encerrar();
    if (!resto.isEmpty())
        guardar(resto, false);
    cliente->deleteLater();
    emit desconectado();
}

void ImpressoraRotulos::guardar(const QByteArray &bytes, bool completo)
{
    const int numero = ++FUltimo;
    const QString caminho = QDir(FPasta).filePath(nomeArquivo(numero, completo));
    // Written whole or not at all (a hidden file renamed), so a reader watching the folder never
    // sees half a label. Not flushed to disk: a printer takes a label without waiting for a disk,
    // and the station waits for the printer's close, which comes after this.
    const QString provisorio = QDir(FPasta).filePath(QLatin1Char('.') + nomeArquivo(numero, completo) + QStringLiteral(".tmp"));
    QFile arquivo(provisorio);
    QString erro;
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(bytes) != bytes.size() || !arquivo.flush())
        erro = arquivo.errorString();
    arquivo.close();
    if (erro.isEmpty() && std::rename(QFile::encodeName(provisorio).constData(), QFile::encodeName(caminho).constData()) != 0)
        erro = QString::fromLocal8Bit(std::strerror(errno));
    if (!erro.isEmpty()) {
        QFile::remove(provisorio);
        emit falhaAoGravar(QStringLiteral("cannot write %1: %2").arg(caminho, erro));
        return;
    }
    emit rotuloRecebido(numero, caminho, bytes, completo);
}
