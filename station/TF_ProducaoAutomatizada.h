#pragma once
// The automated production station window.
#include <QDialog>

class TF_ProducaoAutomatizada : public QDialog {
    Q_OBJECT
public:
    explicit TF_ProducaoAutomatizada(QWidget *parent = nullptr);
    ~TF_ProducaoAutomatizada() override;
};

// The station window while it exists; cleared when it is freed.
extern TF_ProducaoAutomatizada *F_ProducaoAutomatizada;
