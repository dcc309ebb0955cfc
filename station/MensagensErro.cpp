/*
 * Builds the messages that carry run-time values, and reads the code back out of a message to
 * choose its colour.
 */
#include "MensagensErro.h"

#include "FormatoLocal.h"

namespace MensagensErro {

QString erroTamanhoLeitura(const QString &textoLeitor)
{
    return ERROR_0019 + QStringLiteral(": ") + textoLeitor;
}

QString erroOrdemPendente(const QString &ordem, double restanteKg)
{
    return QStringLiteral("ERROR_0022: Operação não permitida! A O.P ( ") + ordem + QStringLiteral(" ), falta pesar ")
        + FormatoLocal::atual().FormatFloat(QStringLiteral("#,##0.00"), restanteKg)
        + QStringLiteral(" Kg, é necessário concluir a mesma!");
}

int codigoDaMensagem(const QString &mensagem)
{
    const QString texto = mensagem.trimmed();
    if (!texto.contains(QLatin1String("ERROR")))
        return 0;
    bool ok = false;
    // In "ERROR_0005: ..." the digits start at index 6, giving 5. The trim above keeps leading
    // blanks from shifting them; text that is not a number gives 0, hence no colour.
    const int codigo = texto.mid(6, 4).toInt(&ok);
    return ok ? codigo : 0;
}

CorMensagem corDaMensagem(const QString &mensagem)
{
    const int codigo = codigoDaMensagem(mensagem);
    if (codigo <= 0)
        return CorMensagem::Nenhuma;
    return codigo == 5 ? CorMensagem::CaixaJaUtilizada : CorMensagem::ErroGeral;
}

} // namespace MensagensErro
