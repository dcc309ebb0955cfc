#pragma once
// The pictures of the module's buttons and dialogs, drawn in code so that they scale and need
// no image files.
#include <QIcon>
#include <QPixmap>

namespace Desenhos {

enum class Figura { Sair, Imprimir, Primeira, Anterior, Proxima, Ultima, Localizar, Ok, Cancelar };

QIcon icone(Figura figura);
// The error dialog: its background (a soft band with a frame) and its round warning sign.
QPixmap fundoErro(const QSize &tamanho);
QPixmap sinalErro(int lado);

} // namespace Desenhos
