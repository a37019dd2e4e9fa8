#pragma once
// The movement data module on the test server with one customer "JOSE": the
// kind set as the screen's kind definition sets it, the screen's save and
// delete (which end silently once the row is written), a new sale.
#include "AmbienteMovimento.h"
#include "movement/EstMovDb.h"
#include "movement/TiposMovimento.h"
#include "platform/sys/Apresentador.h"

#include <memory>

namespace {

class EstMovDbTeste : public AmbienteMovimento {
protected:
    void SetUp() override {
        AmbienteMovimento::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        sql(QStringLiteral("insert into cliente (fantasia, limitecredito) values ('JOSE', 0)"));
        ConfigGlobal.VendaMemo = QStringLiteral("Volte sempre");
        ConfigGlobal.OrcamentoMemo = QStringLiteral("Validade 10 dias");
        UltimaSerie = QStringLiteral("2");
        arq_ = std::make_unique<TEstoqueArq>();
        tipo(u"Venda");
    }
    void TearDown() override {
        arq_.reset();
        AmbienteMovimento::TearDown();
    }
    // What the screen's kind definition does at a change of kind.
    void tipo(const char16_t* nome) {
        auto& t = arq_->tipo();
        t.TextoTipo = QString::fromUtf16(nome);
        const TipoMovimentoDef* def = TipoPorNome(t.TextoTipo);
        t.TipoMovimento = def->codigo;
        t.TabelaMovimento = def->tabela;
        t.TabelaDetalhe = def->detalhe;
        t.DireitoExcluir = QStringLiteral("vendaexcluir");
        arq_->DetalheAtivo = def->tabela == QLatin1String("os") ? &arq_->OsDet : &arq_->VendaDet;
        ASSERT_TRUE(AbreSql(arq_->Venda, rede(), QStringLiteral("select * from ") + t.TabelaMovimento +
                                                     QStringLiteral(" order by recno")));
    }
    void abreLinhas() {
        ASSERT_TRUE(AbreSql(*arq_->DetalheAtivo, rede(),
                            QStringLiteral("select * from ") + arq_->tipo().TabelaDetalhe + QStringLiteral(" where numero=") +
                                Aspas(arq_->Venda.campo(u"Numero").comoTexto()) + QStringLiteral(" and empresa=") +
                                Aspas(arq_->Venda.campo(u"empresa").comoTexto())));
    }
    // The screen's save: the post ends silently once the row is written.
    void grava() {
        try {
            arq_->Venda.grava();
        } catch (const AbortoSilencioso&) {
        }
    }
    void apaga() {
        try {
            (void)arq_->Venda.apaga();  // the test reads what the refusal left
        } catch (const AbortoSilencioso&) {
        }
    }
    void novaVenda(const QString& cliente = QStringLiteral("JOSE")) {
        arq_->Venda.anexa();
        arq_->Venda.campo(u"cliente").define(cliente);
    }
    int contagem(const QString& tabela, const QString& condicao = QString()) {
        return valor(QStringLiteral("select count(*) from ") + tabela + condicao).toInt();
    }
    std::unique_ptr<TEstoqueArq> arq_;
};
}  // namespace
