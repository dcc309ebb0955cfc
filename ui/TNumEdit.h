#pragma once
// The numeric edit of the report windows (the preview's page number among them): digits, one
// decimal separator and the sign, in the workstation's number format. While it has the focus
// the plain number is edited; without it the value is painted with its decimals and
// thousands separators.
#include <QLineEdit>

class TNumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumEdit(QWidget *parent = nullptr);

    double Value() const;
    void setValue(double valor);
    int Decimals() const { return m_decimals; }
    void setDecimals(int decimals);
    Qt::Alignment Alignment() const { return m_alinhamento; }
    void setAlignment(Qt::Alignment alinhamento);
    bool ShowSeparator() const { return m_mostraSeparador; }
    void setShowSeparator(bool mostrar);
    // Both 0: no range.
    double MinValue() const { return m_minimo; }
    double MaxValue() const { return m_maximo; }
    void setMinValue(double v) { m_minimo = v; }
    void setMaxValue(double v) { m_maximo = v; }
    bool foraDaFaixa() const;

    // The value as painted without the focus.
    QString textoExibido() const;

signals:
    // Leaving the control with a value outside [MinValue, MaxValue]; without a receiver the
    // system beep sounds.
    void OnOutOfRange(QObject *sender);
    // A key was refused (the beep sounded).
    void teclaRecusada();

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    void focusInEvent(QFocusEvent *evento) override;
    void focusOutEvent(QFocusEvent *evento) override;
    void paintEvent(QPaintEvent *evento) override;

private:
    QChar separador() const;
    void reescrever();
    void recusar();
    bool tudoSelecionado() const;
    void alternarSinal();
    void teclarSeparador();
    // False when the key is dropped.
    bool abrirEspacoDecimal(bool backspace);

    int m_decimals = 2;
    Qt::Alignment m_alinhamento = Qt::AlignRight;
    bool m_mostraSeparador = true;
    double m_minimo = 0;
    double m_maximo = 0;
};
