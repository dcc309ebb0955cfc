#include "TF_ProducaoAutomatizada.h"

TF_ProducaoAutomatizada *F_ProducaoAutomatizada = nullptr;

TF_ProducaoAutomatizada::TF_ProducaoAutomatizada(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_ProducaoAutomatizada"));
    setWindowTitle(QStringLiteral("Produção Automática"));
    resize(1000, 640);
}

TF_ProducaoAutomatizada::~TF_ProducaoAutomatizada()
{
    if (F_ProducaoAutomatizada == this)
        F_ProducaoAutomatizada = nullptr;
}
