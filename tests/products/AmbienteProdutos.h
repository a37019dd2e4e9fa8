#pragma once
// The product data module on the test server: the tables the product rules
// read and rewrite, as the program declares them; two companies ("LOJA", the
// logged one, and "FILIAL") visible to the user "ANA"; the register's state
// as a screen would keep it, with what it was asked to show recorded.
#include "core/Empresas.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "common/TrocaEmpresa.h"
#include "common/VerificacoesNegocio.h"
#include "platform/sys/Apresentador.h"
#include "products/EstDb.h"
#include "schema/CarregaConfiguracao.h"
#include "schema/Declaracao.h"
#include "support/AmbienteLogin.h"
#include "support/ImprimeQString.h"

#include <memory>

class AmbienteProdutos : public AmbienteLogin {
protected:
    void SetUp() override {
        AmbienteLogin::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* t : {"estoque", "vendadet", "osdet", "dethst", "osdethst", "grademovimento", "seriecp", "serie",
                              "kitprima", "kit", "matprima", "produtos", "prodthst", "validade", "cotacao",
                              "estoquepreco", "vendedorcom", "estoquereferencia", "tabcest", "tributo", "pisanp",
                              "generoitem", "pisservico", "grade", "gradedesc1", "gradedesc2", "estoqueunidade",
                              "unidade", "precohora", "vendedor", "natureza", "configsped", "cfblob"})
            ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QString::fromLatin1(t))) << t;
        ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QStringLiteral("loc\\ajuste")));
        // The declarations' first rows are not this test's products.
        rede->executa(QStringLiteral("delete from estoque"));
        UsuarioLogado = QStringLiteral("ANA");
        proceda->EmpresaPadrao = QStringLiteral("LOJA");
        proceda->ListaDireitos = QStringList{QStringLiteral("estalterarpreco"), QStringLiteral("estalterarprecocusto"),
                                             QStringLiteral("estalterarcustomedio"), QStringLiteral("gradeincluir"),
                                             QStringLiteral("gradealterar"), QStringLiteral("gradeexcluir")};
        variaveis->EmpresaVisivel = QStringList{QStringLiteral("LOJA"), QStringLiteral("FILIAL")};
        FiltroEmpresasVisiveis = QStringLiteral("(Empresa='LOJA' or Empresa='FILIAL')");
        ConfigGlobal.NomePrecoVenda = QStringLiteral("Venda");
        ConfigGlobal.NomePrecoPromocao = QStringLiteral("Oferta");
        ConfigGlobal.NomePrecoRevenda = QStringLiteral("Revenda");
        ConfigGlobal.NomePrecoPromocaoRevenda = QStringLiteral("Oferta Revenda");
        EscolheEmpresaGancho = [this](const QString&, const QString& preselecionada, const QString&, const QString&,
                                      const QString&) { return escolha_.value_or(preselecionada); };
        LiberacaoSupervisorGancho = [this](const PedidoLiberacao& p) {
            liberacoes_ << p.titulo + u'|' + p.chave + u'|' + p.texto;
            return liberar_;
        };
    }
    void TearDown() override {
        arq.reset();
        EscolheEmpresaGancho = nullptr;
        LiberacaoSupervisorGancho = nullptr;
        AmbienteLogin::TearDown();
    }

    // An option of `cfblob` on, before the module reads it.
    void opcao(const char* nome, bool ligada = true) {
        rede->executa(QStringLiteral("delete from cfblob where nome='%1'").arg(QLatin1String(nome)));
        rede->executa(QStringLiteral("insert into cfblob (nome,status) values ('%1','%2')")
                          .arg(QLatin1String(nome), ligada ? QStringLiteral("T") : QStringLiteral("F")));
    }

    // The module as the register creates it, on the list of all products.
    void cria() {
        arq = std::make_unique<TEstoqueArquivos>();
        auto& t = arq->tela;
        t.Empresas = QStringList{QStringLiteral("LOJA"), QStringLiteral("FILIAL")};
        t.PaginaAtiva = PaginasEstoque::Complementar;
        t.SqlLista = QStringLiteral("select * from estoque order by recno");
        t.SelecionaColuna = [this](const QString& c) { focos << QStringLiteral("coluna:") + c; };
        t.FocaControle = [this](const QString& p, const QString& c) { focos << p + u':' + c; };
        t.FocaGrade = [this] { focos << QStringLiteral("grade"); };
        t.FocaSatelite = [this](const QString& g) { focos << QStringLiteral("satelite:") + g; };
        t.Status = [this](int painel, const QString& texto) { paineis[painel] = texto; };
        t.Titulo = [this](const QString& texto) { titulo = texto; };
        ASSERT_TRUE(AbreSql(arq->Estoque, proceda->ZelvarRede, t.SqlLista));
    }

public:
    // A statement on the shared database, outside the code under test.
    void sql(const QString& s) { rede->executa(s); }
    // A product written directly; answers its recno.
    QString produto(const QString& empresa, const QString& codigo, const QString& extra = QString()) {
        rede->executa(QStringLiteral("insert into estoque (empresa,codigo,descricao,detalhada,unidade,tipoproduto,ativo,"
                                     "precovenda,saldo) values ('%1','%2','P %2','P %2','UND','Produto','S',10,0)")
                          .arg(empresa, codigo));
        const QString recno = Valor(QStringLiteral("select max(recno) from estoque"));
        if (!extra.isEmpty()) rede->executa(QStringLiteral("update estoque set ") + extra + QStringLiteral(" where recno=") + recno);
        return recno;
    }
protected:
    // The list reopened and put on the product.
    void vaiPara(const QString& recno) {
        ASSERT_TRUE(arq->Estoque.atualiza());
        ASSERT_TRUE(arq->Estoque.localiza(QStringLiteral("recno"), recno));
    }

    // The user types into a column; true when the typing was refused.
    bool digita(const char* coluna, const QString& texto) {
        return Recusou([&] { arq->Estoque.campo(QString::fromLatin1(coluna)).defineTexto(texto); });
    }
    QString campo(const char* coluna) { return arq->Estoque.campo(QString::fromLatin1(coluna)).comoTexto(); }
    // The screen's save; true when the row was written (the dataset browses again).
    bool grava() {
        try {
            arq->Estoque.grava();
        } catch (const AbortoSilencioso&) {
        }
        return arq->Estoque.estado() == EstadoConsulta::Navegacao;
    }
    // A new row through the insert command, with a description, unit and price.
    void novo(const QString& codigo = QString()) {
        arq->Incluir();
        if (!codigo.isEmpty()) ASSERT_FALSE(digita("codigo", codigo));
        ASSERT_FALSE(digita("descricao", QStringLiteral("NOVO PRODUTO")));
        ASSERT_FALSE(digita("unidade", QStringLiteral("und")));
        arq->Estoque.campo(u"precovenda").defineReal(10);
    }
    QString ultimaMensagem() const {
        return apresentador.pedidos().isEmpty() ? QString() : apresentador.pedidos().back().texto;
    }

    std::unique_ptr<TEstoqueArquivos> arq;
    QStringList focos, liberacoes_;
    QHash<int, QString> paineis;
    QString titulo;
    std::optional<QString> escolha_;
    bool liberar_ = false;
};
