/*
 * Sends label text or print files to the kind of destination the name selects. A GENERIC
 * destination becomes a raw spooler job; the others go through a CanalImpressao that is chosen,
 * opened, written and closed in that order. EnviarParaImpressora reports failure by raising, while
 * ImprimirArquivoPorta and ImprimirArquivoSpooler use the caller's notice hook and their return
 * value. Nothing is kept between calls.
 */
#include "Impressora.h"

#include "CanalImpressao.h"
#include "Excecao.h"
#include "Spooler.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace {

const QByteArray kQuebraLinha = QByteArrayLiteral("\r\n");

bool ehGenerico(const QString &destino)
{
    return destino.toUpper() == QLatin1String("GENERIC");
}

QString mensagemConexao(const QString &destino)
{
    return QStringLiteral("Problemas ao abrir conexão com a porta ") + destino + QStringLiteral(" da impressora !");
}

// Line breaks are dropped: printers take the label as one line. The bytes are kept as they are,
// which is the system code page read and written back unchanged.
QByteArray lerArquivoImpressao(const QString &arquivo, const std::function<void(const QString &)> &avisar)
{
    QFile f(arquivo);
    QByteArray conteudo;
    if (!f.open(QIODevice::ReadOnly)) {
        avisar(QStringLiteral("Problemas ao ler o arquivo de impressão \"") + arquivo + QStringLiteral("\"!"));
        return conteudo;
    }
    while (!f.atEnd()) {
        const QByteArray parte = f.read(64 * 1024);
        // An empty piece with a file error has to end the loop: atEnd may stay false after a
        // failed read, and the loop would then never finish.
        if (parte.isEmpty() && f.error() != QFileDevice::NoError) {
            avisar(QStringLiteral("Problemas ao ler o arquivo de impressão \"") + arquivo + QStringLiteral("\"!"));
            break;
        }
        conteudo += parte;
    }
    // "A", CR, LF, "B" becomes "AB"; the one closing line break is added by ImprimirArquivoPorta.
    conteudo.replace('\r', QByteArray()).replace('\n', QByteArray());
    return conteudo;
}

// Writes through the channel, closing it even after a failed write; the first stage that
// failed, if any, decides the message. The callers' messages name the stage only, so the
// channel's own reason goes to the log.
enum class Etapa { Nenhuma, Escolha, Abertura, Escrita, Fechamento };

// Turns a raised error into True, so that enviarPorCanal can go on to close the channel and choose
// the message. Only errors derived from std::exception are caught.
bool etapaFalhou(const QString &destino, const std::function<void()> &etapa)
{
    try {
        etapa();
        return false;
    } catch (const std::exception &erro) {
        qWarning().noquote() << QStringLiteral("Impressora %1: %2").arg(destino, MensagemDaExcecao(erro));
        return true;
    }
}

Etapa enviarPorCanal(const QString &destino, bool impressoraTexto, const QByteArray &dados)
{
    std::unique_ptr<CanalImpressao> canal;
    if (etapaFalhou(destino, [&] { canal = CanalImpressao::para(destino, impressoraTexto); }))
        return Etapa::Escolha;
    // A channel that did not open is not closed through fechar; the unique_ptr destroys it on
    // return.
    if (etapaFalhou(destino, [&] { canal->abrir(); }))
        return Etapa::Abertura;
    const bool escreveu = !etapaFalhou(destino, [&] { canal->escrever(dados); });
    const bool fechou = !etapaFalhou(destino, [&] { canal->fechar(); });
    if (!escreveu)
        return Etapa::Escrita;
    return fechou ? Etapa::Nenhuma : Etapa::Fechamento;
}

} // namespace

// The order of the tests matters: reserved names come first, and a network address must be
// accepted before the colon test below, which would reject "host:port". What passes all of them is
// judged as a path.
QString ProblemaDestinoImpressora(const QString &destino)
{
    const QString d = destino.trimmed();
    if (d.isEmpty())
        return QCoreApplication::translate("Impressora", "nenhuma impressora informada");
    if (ehGenerico(d))
        return Spooler::localizarImpressora(QStringLiteral("Generic")).isEmpty()
            ? QCoreApplication::translate("Impressora", "nenhuma impressora instalada com \"Generic\" no nome")
            : QString();
    if (d == QLatin1String("TSPRN") || d == QLatin1String("PRN"))
        return Spooler::impressoraPadrao().isEmpty()
            ? QCoreApplication::translate("Impressora", "nenhuma impressora padrão instalada")
            : QString();
    if (CanalImpressao::ehEnderecoDeRede(d))
        return {};
    // Looks like an address but is none: it would become a file of that name.
    if (!d.contains(QLatin1Char('/')) && d.contains(QLatin1Char(':')))
        return QCoreApplication::translate("Impressora", "endereço de impressora inválido \"%1\"").arg(d);
    const QFileInfo arquivo(d);
    // Writing would create a plain file where the printer's device should be.
    if (!arquivo.exists() && arquivo.absoluteFilePath().startsWith(QLatin1String("/dev/")))
        return QCoreApplication::translate("Impressora", "dispositivo inexistente \"%1\"").arg(d);
    if (arquivo.exists())
        return arquivo.isWritable() && !arquivo.isDir()
            ? QString()
            : QCoreApplication::translate("Impressora", "sem permissão de escrita em \"%1\"").arg(d);
    // The file does not exist yet, so its folder decides: for "/tmp/saida/x.prn" it is
    // "/tmp/saida" that must exist and be writable, since opening would create the file there.
    const QFileInfo pasta(arquivo.absolutePath());
    if (!pasta.isDir())
        return QCoreApplication::translate("Impressora", "dispositivo ou pasta inexistente \"%1\"").arg(d);
    return pasta.isWritable()
        ? QString()
        : QCoreApplication::translate("Impressora", "sem permissão de escrita em \"%1\"").arg(pasta.filePath());
}

void EnviarParaImpressora(const QString &texto, const QString &destino)
{
    if (texto.trimmed().isEmpty())
        return;
    if (ehGenerico(destino)) {
        // The filter is fixed here, so "generic" and "GENERIC" look for the same printer. This
        // path adds no line break; the channel path below appends CR LF to the UTF-8 bytes.
        if (!ImprimirSpoolerRaw(QStringLiteral("Generic"), texto))
            throw Excecao(mensagemConexao(destino));
        return;
    }
    const bool impressoraTexto = destino == QLatin1String("TSPRN");
    if (enviarPorCanal(destino, impressoraTexto, texto.toUtf8() + kQuebraLinha) != Etapa::Nenhuma)
        throw Excecao(mensagemConexao(destino));
}

// False covers two cases: no printer matches the filter, or the job itself was refused.
bool ImprimirSpoolerRaw(const QString &filtro, const QString &texto)
{
    const QString impressora = Spooler::localizarImpressora(filtro);
    if (impressora.isEmpty())
        return false;
    Spooler job(impressora, Spooler::Formato::Bruto);
    return job.imprimir(QStringLiteral("Spooler Document Name"), texto.toUtf8());
}

bool ImprimirArquivoPorta(const QString &arquivo, const QString &destino, const AvisoImpressao &aviso)
{
    bool falhou = false;
    // falhou is set even when no hook was given, so the return value does not depend on anyone
    // listening.
    const auto avisar = [&](const QString &mensagem) {
        falhou = true;
        if (aviso)
            aviso(mensagem, 20, true);
    };
    if (!QFileInfo::exists(arquivo))
        return true;
    const QByteArray conteudo = lerArquivoImpressao(arquivo, avisar);
    // An empty file returns False because nothing failed; a file that could not be read has
    // already set falhou and returns True.
    if (conteudo.isEmpty())
        return falhou;
    if (ehGenerico(destino)) {
        // The file's bytes are in the system code page and the spooler function takes text, so
        // they are decoded here and leave as UTF-8. The channel path sends them undecoded.
        if (!ImprimirSpoolerRaw(destino, QString::fromLocal8Bit(conteudo)))
            avisar(mensagemConexao(destino));
        return falhou;
    }
    const bool impressoraTexto = destino == QLatin1String("TSPRN") || destino == QLatin1String("PRN");
    // The failed stage picks the operator's message. A channel that could not be chosen shares the
    // connection message with the GENERIC path.
    switch (enviarPorCanal(destino, impressoraTexto, conteudo + kQuebraLinha)) {
    case Etapa::Nenhuma: break;
    case Etapa::Escolha: avisar(mensagemConexao(destino)); break;
    case Etapa::Abertura:
        avisar(QStringLiteral("Problemas ao abrir a porta ") + destino + QStringLiteral(" da impressora !"));
        break;
    case Etapa::Escrita: avisar(QStringLiteral("Problemas ao enviar dados para a impressora !")); break;
    case Etapa::Fechamento: avisar(QStringLiteral("Problemas ao fechar a conexão com a impressora !")); break;
    }
    return falhou;
}

namespace {
QString comCodigo(const QString &mensagem, int codigo)
{
    return mensagem + QStringLiteral("\r\rCódigo Técnico do Erro => ") + QString::number(codigo);
}
}

// The job goes through criarTrabalho, enviar and concluir, and a failure at one of them ends the
// function with that stage's message and code.
int ImprimirArquivoSpooler(const QString &arquivo, const QString &impressora, const AvisoImpressao &aviso)
{
    const auto avisar = [&](const QString &mensagem) {
        if (aviso)
            aviso(mensagem, 9, true);
    };
    const QString nome = impressora.isEmpty() ? Spooler::impressoraPadrao() : impressora;
    if (nome.isEmpty() || !Spooler::existe(nome)) {
        avisar(QStringLiteral("Impressora Padrão não localizada !\rCaso não exista impressora Padrão Instale uma "
                              "ou use impressão diretamente para porta da Impressora selecionando por exemplo a "
                              "porta \"LPT1\"!"));
        return Spooler::kImpressoraAusente;
    }
    Spooler job(nome, Spooler::Formato::Bruto);
    if (!job.criarTrabalho(QFileInfo(arquivo).fileName())) {
        avisar(comCodigo(QStringLiteral("Problemas ao adicionar a impressão na fila de Impressão!"), job.ultimoErro()));
        return job.ultimoErro();
    }
    QFile f(arquivo);
    const bool leu = f.open(QIODevice::ReadOnly);
    // The short circuit keeps readAll from running on a file that did not open. The code then
    // comes from QFile; otherwise it is the spooler's last error.
    if (!leu || !job.enviar(f.readAll())) {
        const int codigo = leu ? job.ultimoErro() : static_cast<int>(f.error());
        avisar(comCodigo(QStringLiteral("Problemas ao transferir dados da impressão para fila de Impressão!"), codigo));
        return codigo;
    }
    if (!job.concluir()) {
        avisar(comCodigo(QStringLiteral("Problemas ao escalonar impressão na fila de Impressão!"), job.ultimoErro()));
        return job.ultimoErro();
    }
    return 0;
}
