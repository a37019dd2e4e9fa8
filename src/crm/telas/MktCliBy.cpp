/*
 * Sets up the stand-by contact list on top of TListaContatos, which does the common list work. The
 * constructor describes the screen to the base through montaTela and defineListas, then adds the
 * person-type boxes, the two conversion buttons and the hooks that run when a row of Lista is
 * created, changed or saved. When the list is filtered, completaFiltro adds what the two boxes ask
 * for. A conversion acts on Lista and, when it succeeds, takes one off the counter in the window
 * title.
 */
#include "crm/telas/MktCliBy.h"
#include "platform/ui/LayoutFluxo.h"

#include "core/Globais.h"
#include "core/Proceda.h"
#include "crm/ConversoesContato.h"
#include "crm/RegrasContatos.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/GradeDados.h"
#include "schema/CarregaConfiguracao.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>

TClienteStandBy::TClienteStandBy(QWidget* pai) : TListaContatos(TipoListaContato::StandBy, pai) {
    setObjectName(QStringLiteral("ClienteStandBy"));
    Lista.setNome(QStringLiteral("CliStdBy"));
    using F = FiltroCampo;
    const auto P = TipoFiltro::Prefixo;
    // Both captions are read once, here, so a change in the configuration shows only in a window
    // created afterwards. Each serves as filter caption and as entry field caption.
    const QString extra1 = ConfigGlobal.ClienteExtra1, extra2 = ConfigGlobal.ClienteExtra2;
    // The filter captioned "Nome do Cliente" works on the Fantasia column, not on Nome. UF is the
    // one filter compared for equality; the others match by prefix.
    const std::vector<FiltroCampo> filtros = {
        F{"EdNomeCliente", "Nome do Cliente", "Fantasia", "Nome", P},
        F{"EdTipoCliente", "Tipo do Cliente", "TipoCli", "Tipo Cliente", P},
        F{"EdCPF", "CPF", "Cpf", "CPF", P},
        F{"EdEmpresa", "Empresa", "Empresa", "Empresa", P},
        F{"EdCGC", "C.N.P.J.", "CGC", "CGC", P},
        F{"EdExtra1", extra1, "extra1", extra1, P},
        F{"EdExtra2", extra2, "extra2", extra2, P},
        F{"EdSituacao", "Situação", "Situacao", "Situação", P},
        F{"FiltroBairro", "Bairro", "Bairro", "Bairro", P},
        F{"EdVendedor", "Vendedor", "Vendedor", "Vendedor", P},
        F{"EdAtividade", "Atividade", "Atividade", "Atividade", P},
        F{"EdCidade", "Cidade", "Cidade", "Cidade", P},
        F{"EdUF", "Sigla  do Estado ", "UF", "UF", TipoFiltro::Igual},
    };
    // The first two lists pair up by position, seven columns with seven titles, so a column added
    // to one needs its title at the same place in the other. For example, NOME is headed "Razão
    // Social" and APELIDO "Nome do Contato".
    montaTela(QStringLiteral("Cliente Stand By"),
              {"INCLUSAO", "CONTATO", "EMPRESA", "FANTASIA", "NOME", "APELIDO", "FONERESIDENCIAL"},
              {"Inclusão", "Contato", "Empresa (F3)", "Nome Fantasia", "Razão Social", "Nome do Contato", "Fone Residêncial"},
              {{"TipoCli", "Tipo do Cliente"}, {"Identidade", "Identidade"}, {"CPF", "CPF"}, {"CGC", "C.N.P.J."},
               {"Nascimento", "Nascimento"}, {"InscricaoEstadual", "Inscrição Estadual"},
               {"InscricaoMunicipal", "Inscrição Municipal"}, {"Endereco", "Endereço"}, {"Bairro", "Bairro"},
               {"Cidade", "Cidade"}, {"Cep", "Cep"}, {"Estado", "Estado"}, {"UF", "UF"},
               {"FoneComercial", "Fone Comercial"}, {"Celular", "Celular"}, {"Fax", "Fax"}, {"Email", "Email"},
               {"Vendedor", "Vendedor"}, {"Indicacao", "Indicação"}, {"Atividade", "Atividade"},
               {"Situacao", "Situação"}, {"Extra1", extra1}, {"Extra2", extra2}},
              filtros, true, false);
    // fromLatin1 is enough for these plain ASCII names; an accented name in this UTF-8 source
    // would come out garbled.
    const auto L = [](const char* coluna, const char* tabela, const char* colunaLista) {
        return ListaSuspensa{QString::fromLatin1(coluna), QString::fromLatin1(tabela), QStringLiteral("rede"),
                             QString::fromLatin1(colunaLista), QString()};
    };
    defineListas({L("TipoCli", "tipocli", "Tipo"), L("Vendedor", "vendedor", "Nome"), L("Situacao", "situacao", "Situacao"),
                  L("Atividade", "atividad", "Atividade"), L("Indicacao", "indica", "Indicacao")});
    limpaveis_ << QStringLiteral("Indicacao");
    engoleDelete_ = true;
    direitoIndicacao_.clear();
    avancaCheio_ = {QStringLiteral("Endereco"), QStringLiteral("Bairro"), QStringLiteral("Cidade")};
    bipaCheio_ = true;
    PessoaFisica = new QCheckBox(QStringLiteral("Pessoa Física"), PnFiltro);
    PessoaFisica->setObjectName(QStringLiteral("PessoaFisica"));
    PessoaJuridica = new QCheckBox(QStringLiteral("Pessoa Jurídica"), PnFiltro);
    PessoaJuridica->setObjectName(QStringLiteral("PessoaJuridica"));
    if (auto* form = qobject_cast<QFormLayout*>(PnFiltro->layout())) {
        auto* linha = new QHBoxLayout;
        linha->addWidget(PessoaFisica);
        linha->addWidget(PessoaJuridica);
        // The last row of the filter form stays last: with 14 rows the boxes go in at index 13 and
        // the old last row moves to 14.
        form->insertRow(form->rowCount() - 1, linha);
    }
    ConvertePotencial = new QPushButton(QStringLiteral("Converte Potencial"), this);
    ConvertePotencial->setObjectName(QStringLiteral("ConvertePotencial"));
    Converter = new QPushButton(QStringLiteral("&Converte Cliente"), this);
    Converter->setObjectName(QStringLiteral("Converter"));
    // The position is worked out again for each button, so the two keep this order and the bar's
    // last item stays at the end.
    for (QPushButton* b : {ConvertePotencial, Converter}) barra_->insertWidget(barra_->count() - 1, b);
    connect(ConvertePotencial, &QPushButton::clicked, this, &TClienteStandBy::ConvertePotencialClick);
    connect(Converter, &QPushButton::clicked, this, &TClienteStandBy::ConverterClick);
    DbgCliente->setColunaSomenteLeitura(QStringLiteral("INCLUSAO"), true);
    DbgCliente->setColunaSomenteLeitura(QStringLiteral("CONTATO"), true);

    auto& ev = Lista.eventos();
    // FormProceda may be null, and then the new row simply starts without a default company.
    ev.novoRegistro = [](Consulta& c) {
        c.campo(u"TipoCli").define(QStringLiteral("BOM"));
        if (FormProceda) c.campo(u"Empresa").define(FormProceda->EmpresaPadrao);
        c.campo(u"Inclusao").defineDataHora(QDateTime::currentDateTime());
    };
    // A refused row names the field at fault in campo. The focus goes to its entry control, or to
    // its grid column when it has none, and the abort keeps the birthday update below from
    // running.
    ev.antesGravar = [this](Consulta& c) {
        QString campo;
        if (!VerificaGravacaoStandBy(c, &campo)) {
            if (EditDados* e = campoEntrada(campo)) e->setFocus();
            else if (DbgCliente->colunaDoCampo(campo) >= 0) DbgCliente->selecionaColuna(campo);
            AbortaSilenciosamente();
        }
        AtualizaAniversario(c);
    };
    // Only a row being inserted with an empty Nome takes the copy, so a name already typed is
    // kept. Typing "ABC" fills Nome with "ABC"; changing it later to "ABCD" leaves Nome alone.
    Lista.setAoAlterar(QStringLiteral("Fantasia"), [](Campo f) {
        Consulta& c = f.consulta();
        if (c.estado() == EstadoConsulta::Insercao && c.campo(u"Nome").comoTexto().isEmpty())
            c.campo(u"Nome").define(f.comoTexto());
    });
}

void TClienteStandBy::EditarCliente() {
    Excluir->setEnabled(true);
    MontaPrincipal(true);
    show();
}

void TClienteStandBy::completaFiltro(FiltroContatos& f) {
    // Both boxes ticked mean neither.
    if (PessoaFisica->isChecked() && PessoaJuridica->isChecked()) {
        // Clearing the boxes on screen too keeps them in step with the filter applied, and leaves
        // at most one of the two tests below true.
        PessoaFisica->setChecked(false);
        PessoaJuridica->setChecked(false);
    }
    // The person type is not stored as such but deduced from CGC: empty means an individual,
    // filled in means a company.
    if (PessoaFisica->isChecked()) f.expressao(QStringLiteral("CGC=''"), QStringLiteral("(Pessoa Física)"));
    if (PessoaJuridica->isChecked()) f.expressao(QStringLiteral("CGC<>''"), QStringLiteral("(Pessoa Jurídica)"));
}

void TClienteStandBy::ConvertePotencialClick() {
    ExecutaSemAborto([this] {
        // The title changes only when the conversion reports success. The counter is lowered and
        // passed on in one expression, 12 becoming 11, and qMax holds it at 0.
        if (ConverteContato(ConversaoContato::StandByParaPotencial, Lista))
            setWindowTitle(TituloContador(tipo_, contador_ = qMax(0, contador_ - 1)));
    });
}

// Works as ConvertePotencialClick does, with the customer register as the destination; an abort
// raised on the way ends inside ExecutaSemAborto.
void TClienteStandBy::ConverterClick() {
    ExecutaSemAborto([this] {
        if (ConverteContato(ConversaoContato::StandByParaCliente, Lista))
            setWindowTitle(TituloContador(tipo_, contador_ = qMax(0, contador_ - 1)));
    });
}
