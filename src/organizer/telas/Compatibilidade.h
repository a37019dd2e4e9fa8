#pragma once
// Windows kept for the openers that still create them: plain shells with
// their captions and fields, holding no logic.

#include <QWidget>

class QLineEdit;

class TParlexOrganizerGestaoIncluir : public QWidget {
    Q_OBJECT
public:
    explicit TParlexOrganizerGestaoIncluir(QWidget* pai = nullptr);
    QLineEdit *IncluirDocumento, *IncluirCliente;
};

class TEtapaZelvar : public QWidget {
    Q_OBJECT
public:
    explicit TEtapaZelvar(QWidget* pai = nullptr);
    QLineEdit *FtEtapaNumero, *LbProjetoParlex;
};

class TParlexOrganizerGraficoSelecao : public QWidget {
    Q_OBJECT
public:
    explicit TParlexOrganizerGraficoSelecao(QWidget* pai = nullptr);
};

class TPerfilZelvar : public QWidget {
    Q_OBJECT
public:
    explicit TPerfilZelvar(QWidget* pai = nullptr);
    QLineEdit *FtPerfilRegistro, *FtPerfilModulo;
};

class TParlexOrganizerGestaoResumoPessoal : public QWidget {
    Q_OBJECT
public:
    explicit TParlexOrganizerGestaoResumoPessoal(QWidget* pai = nullptr);
};
