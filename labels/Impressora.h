#pragma once
// Printer output of labels. Destinations: "GENERIC" (any case) is a raw job on the first printer
// whose name holds the filter, "TSPRN" (and "PRN" for print files) the default printer fed as
// text, "host:port" / "tcp://host:port" a label printer's raw port, anything else a file or
// device ("/dev/usb/lp0").
#include <QString>
#include <functional>

// Shows a message on the label thread's window: text, its size, whether the error sound plays.
using AvisoImpressao = std::function<void(const QString &mensagem, int tamanhoTexto, bool somErro)>;

// What makes the destination unusable as far as can be told without printing (nothing set, no
// such printer, a folder that does not exist, a file that cannot be written), in the operator's
// language; empty when none.
// A network printer is not reached: it is taken as it is written.
QString ProblemaDestinoImpressora(const QString &destino);

// Sends the text as UTF-8 plus CR LF; blank text sends nothing. Every failure raises one
// message naming the destination.
void EnviarParaImpressora(const QString &texto, const QString &destino);

// Raw job, UTF-8, nothing added. False when the job could not be placed.
bool ImprimirSpoolerRaw(const QString &filtro, const QString &texto);

// Sends a print file's lines joined into one line, followed by one line break. Never raises;
// failures are shown through aviso. True when the label was NOT sent (missing file included).
bool ImprimirArquivoPorta(const QString &arquivo, const QString &destino, const AvisoImpressao &aviso);

// Queues a print file as a raw job; an empty printer name means the default printer.
// 0 on success, else the print service's error code; failures are shown through aviso.
int ImprimirArquivoSpooler(const QString &arquivo, const QString &impressora, const AvisoImpressao &aviso);
