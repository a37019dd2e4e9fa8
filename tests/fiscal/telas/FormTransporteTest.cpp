// The CT-e and MDF-e desks: registered in place of the menu's stand-ins, the
// list and its filter, a new record through F3 and "Gravar", the keyboard
// that never appends, and the supervised delete.
#include "common/PesquisaF3.h"
#include "common/VerificacoesNegocio.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "fiscal/telas/FormTransporte.h"
#include "formularios/RegistroFormularios.h"
#include "platform/ui/GradeDados.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaFiscal.h"
#include "schema/EsquemaTransporte.h"
#include "schema/EsquemaUsuarios.h"
#include "support/CapturaTela.h"
#include "support/DocumentosTransporteTeste.h"
#include "support/EsquemaTeste.h"
#include "support/SqlTeste.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

using fiscal::TipoTransporte;

namespace desk_transporte_teste {

class DeskTransporte : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Every child list, since storing a new record goes on to its detail.
        ASSERT_EQ(CriaTabelasDesksTransporte(), QString());
        banco().executa(QStringLiteral("delete from empresa"));
        banco().executa(QStringLiteral("insert into empresa (descricao, seriecte, rntrc) values ('LOJA','3','RN1')"));
        banco().executa(QStringLiteral("create table ") + TabelaTempEmpresaV +
                        QStringLiteral(" (recno int not null auto_increment primary key, Descricao varchar(60), id_empresa int)"));
        banco().executa(QStringLiteral("insert into ") + TabelaTempEmpresaV + QStringLiteral(" (Descricao) values ('LOJA')"));
        proceda().EmpresaPadrao = QStringLiteral("LOJA");
        const char* linhas[][4] = {{"1", "120", "35261212345678000195570010000001201000001200", "Autorizado"},
                                   {"2", "0012", "29261212345678000195570010000000121000000120", "Cancelado"},
                                   {"3", "500", "29261212345678000195570010000005001000005000", "Pendente"}};
        for (const auto& l : linhas)
            banco().executa(QStringLiteral("insert into danfecte (id_cte, empresa, serie, nf, CHV_CTe, autorizacao, ambiente, "
                                           "operador, emissao) values (%1, 'LOJA', '1', '%2', '%3', '%4', 'Homologação', 'ANA', "
                                           "'2026-12-10 10:00')")
                                .arg(QString::fromLatin1(l[0]), QString::fromLatin1(l[1]), QString::fromLatin1(l[2]),
                                     QString::fromLatin1(l[3])));
        banco().executa(QStringLiteral("insert into condutores (id_tabela, tipo, nome) values (3, 'CTe', 'JOSE')"));
        PesquisaF3Gancho = [this](const ArgumentosPesquisaF3& a) {
            pesquisas_ << a.titulo;
            return respostaF3_;
        };
        LiberacaoSupervisorGancho = [this](const PedidoLiberacao& p) {
            liberacoes_ << p.chave;
            return liberar_;
        };
        LimpaRegistroFormularios();
        RegistraTelasTransporte();
    }
    void TearDown() override {
        PesquisaF3Gancho = nullptr;
        LiberacaoSupervisorGancho = nullptr;
        LimpaRegistroFormularios();
        SqlTeste::TearDown();
    }

    TFormTransporte* abre(const QString& classe) {
        QWidget* w = CriaFormulario(classe);
        auto* f = qobject_cast<TFormTransporte*>(w);
        if (!f) return nullptr;
        f->show();
        QApplication::processEvents();
        return f;
    }
    QStringList nfs(TFormTransporte* f) {
        QStringList r;
        const int nf = f->Lista.indiceCampo(u"nf");
        for (int i = 0; i < f->Lista.totalRegistros(); ++i) r << f->Lista.textoNaLinha(i, nf);
        r.sort();
        return r;
    }

    QStringList pesquisas_, liberacoes_;
    QString respostaF3_;
    bool liberar_ = false;
};

TEST_F(DeskTransporte, RegistradasNoLugarDosProvisorios) {
    for (const char* classe : {"TFormCTe", "TFormMDFe"}) {
        QWidget* w = CriaFormulario(QString::fromLatin1(classe));
        EXPECT_FALSE(EhFormularioProvisorio(w)) << classe;
        auto* f = qobject_cast<TFormTransporte*>(w);
        ASSERT_NE(f, nullptr) << classe;
        EXPECT_EQ(f->tipo(), QString::fromLatin1(classe) == u"TFormCTe" ? TipoTransporte::CTe : TipoTransporte::MDFe);
        delete w;
    }
}

TEST_F(DeskTransporte, FiltroDaListaDoCTe) {
    TFormTransporte* f = abre(QStringLiteral("TFormCTe"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), u"Conhecimento de tranporte eletrônico");
    EXPECT_EQ(nfs(f), (QStringList{QStringLiteral("0012"), QStringLiteral("120"), QStringLiteral("500")}));
    SalvaCaptura(f, QStringLiteral("cte-desk"));

    // A start date alone: the period message, the list as it was.
    f->DanfFiltroOnClick();
    EXPECT_TRUE(f->PnFiltro->isVisible());
    f->NotaFiscalStatus->setCurrentText(QString());
    f->EmissaoInicio->setText(QStringLiteral("01/12/2026 00:00"));
    const QString sqlAntes = f->Lista.sql();
    f->FiltroSigaClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, quando escolher o período defina o início e fim")));
    EXPECT_EQ(f->Lista.sql(), sqlAntes);
    EXPECT_TRUE(f->PnFiltro->isVisible());

    struct Caso {
        const char* status;
        const char* numero;
        const char* chave;
        QStringList esperado;
    };
    const QList<Caso> casos = {
        {"", "12", "", {QStringLiteral("0012"), QStringLiteral("120")}},
        {"", "", "2926", {QStringLiteral("0012"), QStringLiteral("500")}},
        {"", "", "1234", {}},  // inside the key, not at its start
        {"Autorizado", "", "", {QStringLiteral("120")}},
    };
    f->EmissaoInicio->clear();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero + std::string("/") + c.chave + "/" + c.status);
        f->NotaFiscalStatus->setCurrentText(QString::fromLatin1(c.status));
        f->NotaFiscalNumero->setText(QString::fromLatin1(c.numero));
        f->EdtChaveAcesso->setText(QString::fromLatin1(c.chave));
        f->FiltroSigaClick();
        EXPECT_EQ(nfs(f), c.esperado);
        EXPECT_FALSE(f->PnFiltro->isVisible());
    }
    f->CancelaFiltroClick();
    EXPECT_EQ(nfs(f).size(), 3);
    f->close();
}

TEST_F(DeskTransporte, SetaParaBaixoNaUltimaLinhaNaoAcrescenta) {
    TFormTransporte* f = abre(QStringLiteral("TFormCTe"));
    ASSERT_NE(f, nullptr);
    f->Lista.ultimo();
    f->DbgNFE->focaGrade();
    for (int tecla : {int(Qt::Key_Down), int(Qt::Key_Insert), int(Qt::Key_Down)}) {
        QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier);
        QApplication::sendEvent(f->DbgNFE, &e);
    }
    EXPECT_EQ(f->Lista.totalRegistros(), 3);
    EXPECT_EQ(f->Lista.estado(), EstadoConsulta::Navegacao);
    f->close();
}

TEST_F(DeskTransporte, NovoRegistroPorF3EGravar) {
    TFormTransporte* f = abre(QStringLiteral("TFormCTe"));
    ASSERT_NE(f, nullptr);
    respostaF3_ = QStringLiteral("LOJA");
    f->btnIncluirClick();
    EXPECT_EQ(pesquisas_, QStringList{QStringLiteral("Empresas do Grupo")});
    EXPECT_EQ(f->Lista.estado(), EstadoConsulta::Insercao);
    // Typing the company is refused; the F3 choice stays.
    EXPECT_FALSE(f->DbgNFE->gravaTextoCelula(QStringLiteral("OUTRA")) && f->Lista.campo(u"empresa").comoTexto() == u"OUTRA");
    EXPECT_EQ(f->Lista.campo(u"empresa").comoTexto(), u"LOJA");
    f->btnSalvarDetalheClick();
    EXPECT_EQ(f->Lista.estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|', id_cte, serie, rntrc, operador) from danfecte where nf is null")),
              QStringList{QStringLiteral("4|3|RN1|ANA")});
    // A new record stored goes on to its detail.
    EXPECT_TRUE(f->PnDetalhe->isVisible());
    f->btnSaidaConfigClick();

    // An MDF-e without its traction vehicle is not stored: the message, and the record stays in insert.
    TFormTransporte* m = abre(QStringLiteral("TFormMDFe"));
    ASSERT_NE(m, nullptr);
    respostaF3_.clear();
    m->btnIncluirClick();
    m->Lista.suspendeEventos();
    m->Lista.campo(u"empresa").define(QStringLiteral("LOJA"));
    m->Lista.retomaEventos();
    apresentador_.limpa();
    // Through the button, as the user saves: the refusal ends the action quietly.
    m->findChild<QPushButton*>(QStringLiteral("btnSalvarDanfe"))->click();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, o veículo deve ser informado!")));
    EXPECT_EQ(m->Lista.estado(), EstadoConsulta::Insercao);
    EXPECT_EQ(banco().consulta(QStringLiteral("select count(*) from danfemdfe")).value(0), u"0");
    m->BtCancelarClick();
    m->close();
    f->close();
}

TEST_F(DeskTransporte, ExcluirPedeLiberacaoEDeixaOsFilhos) {
    TFormTransporte* f = abre(QStringLiteral("TFormCTe"));
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->Lista.localiza(QStringLiteral("nf"), QStringLiteral("500")));
    f->ImExcluirClick();
    EXPECT_EQ(liberacoes_, QStringList{QStringLiteral("notaeletronicaexcluirdanfe")});
    EXPECT_EQ(f->Lista.totalRegistros(), 3);
    liberar_ = true;
    f->ImExcluirClick();
    EXPECT_EQ(banco().consulta(QStringLiteral("select nf from danfecte order by nf")),
              (QStringList{QStringLiteral("0012"), QStringLiteral("120")}));
    EXPECT_EQ(banco().consulta(QStringLiteral("select count(*) from condutores where id_tabela=3")).value(0), u"1");
    f->close();
}

}  // namespace desk_transporte_teste
