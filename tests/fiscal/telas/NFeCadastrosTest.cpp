// The NF-e screen's register checks with the program's start-up wiring: a
// recipient or issuer register lacking data is offered for correction, and
// "SIM" opens that register (the customer account desk on the recipient, the
// company register) before the note screen closes for the person to reopen
// it; a register that cannot be opened leaves the note screen as it was.
#include "fiscal/AmbienteNfe.h"
#include "fiscal/telas/NFCe.h"
#include "formularios/RegistroFormularios.h"
#include "shell/TelasAreas.h"

#include <QApplication>
#include <QPointer>

namespace nfe_cadastros_teste {

class CadastrosNfe : public nfe_teste::AmbienteNfe {
protected:
    void SetUp() override {
        AmbienteNfe::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        sql(QStringLiteral("update empresa set RazaoSocial='COMERCIO DO CAIS LTDA', fantasia='CAIS', "
                           "cnpj='12.345.678/0001-95', InscricaoEstadual='123456789', cep='40015-970', "
                           "telefone='(71) 3222-1100', Cidade='SALVADOR', Endereco='AV DA FRANCA', numero='393', "
                           "bairro='COMERCIO'"));
        sql(QStringLiteral("create table if not exists cidade (recno int not null auto_increment primary key,"
                           " cidade varchar(60), cidadecodigo varchar(10), uf varchar(2))"));
        sql(QStringLiteral("insert into cidade (cidade, cidadecodigo, uf) values ('SALVADOR','2927408','BA'),"
                           "('CAMPINAS','3509502','SP')"));
        sql(QStringLiteral("delete from cliente where fantasia='CONSUMIDOR'"));
        sql(QStringLiteral("insert into cliente (fantasia, nome, cgc, InscricaoEstadual, endereco, numero, bairro, "
                           "cidade, uf, cep, pais) values ('CONSUMIDOR','ATACADO CAMPINEIRO LTDA',"
                           "'11.222.333/0001-81','244123456','RUA BARAO DE JAGUARA','1200','CENTRO','CAMPINAS','SP',"
                           "'13015-002','BRASIL')"));
        sql(QStringLiteral("update venda set natureza='6102'"));
    }
    void TearDown() override {
        LimpaRegistroFormularios();
        AmbienteNfe::TearDown();
    }

    // The registers stand in for themselves: what was asked of them is kept.
    void GravaPedidosDosCadastros() {
        for (const char* c : {"TVidaCliente", "TTabelaEmpresa"}) {
            const QString classe = QLatin1String(c);
            RegistraFormulario(classe, [] { return new QWidget; });
            for (const char* entrada : {"VidaMostrar", "Show"})
                RegistraEntrada(classe, QLatin1String(entrada), [this, classe](QWidget* f, const PedidoEntrada& p) {
                    pedidos_ << classe + u'.' + p.entrada + u'(' + p.argumentos.join(u',') + u')';
                    f->deleteLater();
                });
        }
    }

    // The sale loaded on a shown NF-e screen as the sales screen's button loads it.
    TNotaFiscalEletronica* CarregaNaTela() {
        auto* tela = qobject_cast<TNotaFiscalEletronica*>(CriaFormulario(QStringLiteral("TNotaFiscalEletronica")));
        if (!tela) return nullptr;
        tela->show();
        QApplication::processEvents();
        static_cast<void>(tela->MostrarNotaFiscal(fiscal::ArgumentosNota::deLista(
            {QStringLiteral("EstoqueSaida"), QString(), QStringLiteral("LOJA"), tela_.numeroDocumento,
             QStringLiteral("6102"), QStringLiteral("CONSUMIDOR"), QStringLiteral("ESTOQUE"), QStringLiteral("codigo")})));
        return tela;
    }

    QStringList pedidos_;
};

TEST_F(CadastrosNfe, SimAbreOCadastroComAFaltaEFechaANota) {
    struct Caso {
        const char* quem;
        const char* falta;     // the statement that takes a datum away
        const char* direito;   // the right the question needs, if any
        const char* pergunta;  // a piece of the question answered "SIM"
        const char* pedido;    // what the register was asked
        const char* aviso;     // the message after the register, if any
    };
    const Caso casos[] = {
        {"recipient without CEP", "update cliente set cep='' where fantasia='CONSUMIDOR'", "",
         "problemas no cadastro do destinatário", "TVidaCliente.VidaMostrar(CONSUMIDOR,LOJA,,,C)",
         "é necessário fechar a tela da nota e logo após volte a abrir"},
        {"issuer without phone", "update empresa set telefone=''", "empresaver",
         "problemas no cadastro do emitente[LOJA]", "TTabelaEmpresa.Show()", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.quem);
        RegistraTelasDasAreas();
        GravaPedidosDosCadastros();
        pedidos_.clear();
        respostas_.pedidos.clear();
        respostas_.roteiro.clear();
        sql(QString::fromUtf8(c.falta));
        proceda().ListaDireitos = QStringList{QString::fromLatin1(c.direito)};
        responde(QString::fromUtf8(c.pergunta), QStringLiteral("SIM"));
        QPointer<TNotaFiscalEletronica> tela = CarregaNaTela();
        ASSERT_FALSE(tela.isNull());
        EXPECT_TRUE(respostas_.algumContem(QStringLiteral("favor verifique abaixo"))) << mensagens().toStdString();
        EXPECT_EQ(pedidos_, QStringList{QString::fromUtf8(c.pedido)}) << mensagens().toStdString();
        if (*c.aviso) EXPECT_TRUE(respostas_.algumContem(QString::fromUtf8(c.aviso)));
        EXPECT_FALSE(tela->isVisible()) << "closed for the person to reopen it over the corrected register";
        delete tela.data();
        sql(QStringLiteral("update cliente set cep='13015-002'"));
        sql(QStringLiteral("update empresa set telefone='(71) 3222-1100'"));
    }
}

TEST_F(CadastrosNfe, CadastroQueNaoAbreDeixaANotaAberta) {
    RegistraTelasDasAreas();
    // Only the note screen is registered now: no desk answers.
    LimpaRegistroFormularios();
    RegistraTelasFiscal();
    sql(QStringLiteral("update cliente set cep='' where fantasia='CONSUMIDOR'"));
    responde(QStringLiteral("problemas no cadastro do destinatário"), QStringLiteral("SIM"));
    QPointer<TNotaFiscalEletronica> tela = CarregaNaTela();
    ASSERT_FALSE(tela.isNull());
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("não foi possível abrir o cadastro do destinatário")))
        << mensagens().toStdString();
    EXPECT_FALSE(respostas_.algumContem(QStringLiteral("é necessário fechar a tela da nota")));
    EXPECT_TRUE(tela->isVisible());
    delete tela.data();
}

}  // namespace nfe_cadastros_teste
