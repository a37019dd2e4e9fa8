// The staff register's listings.

#include "registry/telas/CadVend.h"
#include "registry/telas/CadVendApoio.h"

#include "common/PesquisaF3.h"
#include "common/VerificacoesNegocio.h"
#include "common/telas/AcessoRegistro.h"
#include "common/telas/ArvoreOpcoes.h"
#include "common/telas/Calendario.h"
#include "common/telas/ImpressaoRelatorio.h"
#include "common/telas/PecasCadastro.h"
#include "common/telas/QxFoto.h"
#include "core/Conversoes.h"
#include "core/Dinheiro.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/ui/CabecalhoColorido.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/ImageGen.h"
#include "printing/DadosRelatorio.h"
#include "printing/telas/Executores.h"
#include "printing/telas/Genericos.h"
#include "registry/DireitosUsuario.h"
#include "registry/Vendedores.h"
#include "schema/Catalogos.h"
#include "schema/CarregaConfiguracao.h"


using namespace cadastro_vendedor;
// Prints the staff register in the form chosen in a small panel. ImprimirClick opens the panel,
// and SigaImprimirClick reads the choice and takes one of three paths: an expenses template over
// its own query, a card per person built by MontaImpressao, or a listing in columns. The card and
// the columns read Vendedor itself, so they print the rows of the current list, with its controls
// disabled during the run.
void TCadastroVendedor::ImprimirClick() {
    if (!Botoes.value(QStringLiteral("BtImprimir"))->isEnabled()) return;
    CbTipoListagem->setCurrentIndex(0);
    MostraPainel(PnImprimir, CbTipoListagem, width(), height(), true);
}

void TCadastroVendedor::SigaImprimirClick() {
    if (!Vendedor.ativo()) return;
    const QString escolha = CbTipoListagem->currentText();
    PnImprimir->hide();
    // Only the beginning is compared, because the expenses have more than one entry; the ending
    // "mensal" is tested separately for the query.
    if (escolha.startsWith(QStringLiteral("Despesas"))) {
        // The expenses are the payroll's own template over the shared report
        // queries; the monthly choice leaves out the yearly charges.
        showMinimized();
        AtivaDbFrp(QStringLiteral("1"));
        if (AbreSql(*DbFrp()->Zq(1), FormProceda->ZelvarRede, SqlDespesasTrabalhistas(escolha.endsWith(QStringLiteral("mensal")))))
            // The template ships with the program; a report still open is told by the run.
            (void)ImprimeFastReport(QStringLiteral("despesafuncionario23022016.fr3"), QStringLiteral("Despesas com Funcionarios"), QString(),
                                    QString(), nullptr, QString(), QString(), 1);
        // Reached even when the query does not open, so the "1" set above is always paired with
        // this "0" before the window is restored.
        AtivaDbFrp(QStringLiteral("0"));
        showMaximized();
        return;
    }
    if (escolha == u"Listagem Analítica") {
        // The card runs over the list: its rows must not drag the grid and
        // the pictures along.
        Vendedor.desabilitaControles();
        std::unique_ptr<TImpGenerico03> g = MontaImpressao();
        // The report is part of g, so g must live until this call returns; the pointer frees it
        // when the branch ends.
        ImprimirQuickReport(this, g->relatorio, QStringLiteral("V"));
        Vendedor.habilitaControles();
        // The run moves through the list's own rows, so the list is put back on its first row, not
        // on the one selected before.
        Vendedor.primeiro();
        return;
    }
    auto* g = new TGenerico01;
    g->TituloPrincipal().texto = QStringLiteral("Listagem Sintética de Funcionário");
    g->TituloSecundario().texto = FormProceda->NomeEmpresa;
    g->TituloTerciario().texto = CondicaoLista;
    g->setConsulta(&Vendedor);
    struct Coluna {
        const char *rotulo, *campo;
        int largura;
    };
    std::vector<Coluna> colunas = {{"Nome", "nome", 150},          {"Admissão", "admissao", 54},
                                   {"Função", "tipo", 80},          {"Nascimento", "aniversario", 58},
                                   {"Dados Bancários", "dadosbancarios", 84}};
    // Salaries are printed only for a supervisor. The column goes in sixth place and shifts the
    // rest: Telefone takes slot 7 with it and slot 6 without it.
    if (TipoUsuarioLogado == u"SUPERVISOR") colunas.push_back({"Salário", "salario", 60});
    colunas.push_back({"Telefone", "foneresidencial", 90});
    colunas.push_back({"Endereco", "endereco", 120});
    const int ordem[] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Slots count from 1, so the first column goes to slot 1. The limit of 8 matches the length of
    // ordem; a ninth column would be left out unless both grow.
    for (size_t i = 0; i < colunas.size() && i < 8; ++i) {
        const int n = ordem[i];
        g->Lb(n).texto = S(colunas[i].rotulo);
        g->Lb(n).area.setWidth(colunas[i].largura);
        // A slot that ColunaPreenchida reports for this form receives the field name in its Hint;
        // the others are bound to the field directly.
        if (ColunaPreenchida(FormListagem::Generico01, n)) g->Hint(n) = S(colunas[i].campo);
        else g->Db(n).campo = S(colunas[i].campo);
    }
    // Formats are keyed by field name, not by slot, so they still apply when the salary column
    // shifts the others.
    g->Origem.insert(QStringLiteral("salario"), QStringLiteral("#,##0.00"));
    g->Origem.insert(QStringLiteral("admissao"), QStringLiteral("DD/MM/AA"));
    g->Origem.insert(QStringLiteral("aniversario"), QStringLiteral("DD/MM/AA"));
    g->alinhaColunas();
    // Read before the run moves the dataset. With no current row the text is empty and "N" is
    // passed in its place.
    const QString recno = texto("recno");
    Vendedor.desabilitaControles();
    VisualizarRelatorioFortes(g, g->relatorio, QStringLiteral("N"), true, QStringLiteral("V"), 1,
                              recno.isEmpty() ? QStringLiteral("N") : recno, QString());
    Vendedor.habilitaControles();
}

// Builds the card report over the current list and hands it to the caller, who must keep it alive
// while printing.
std::unique_ptr<TImpGenerico03> TCadastroVendedor::MontaImpressao() {
    auto g = std::make_unique<TImpGenerico03>();
    g->TituloPrincipal().texto = QStringLiteral("Cadastro de Vendedores");
    g->TituloSecundario().texto = FormProceda->NomeEmpresa;
    g->TituloTerciario().texto = u'(' + (ResumoFiltro.isEmpty() ? QStringLiteral("Todo o Arquivo") : ResumoFiltro) +
                                 QStringLiteral(") (Total de Vendedores ") +
                                 QString::number(Vendedor.ativo() ? Vendedor.totalRegistros() : 0) + u')';
    if (Variaveis) g->Imagem().imagem = Variaveis->LogoEmpresa;
    g->setConsulta(&Vendedor);
    // The pairs below stand in four lines at 2, 18, 34 and 49, so the band must stay tall enough
    // for the last one.
    g->relatorio.banda(u"BandaDados")->altura = 70;
    // The second phone has no caption of its own: it follows the first.
    static const ParFicha Pares[] = {
        {"Nome", 5, 28, "nome", 36, 295, 2},                {"Identidade", 337, 47, "Identidade", 392, 113, 2},
        {"CPF:", 513, 21, "Cpf", 540, 103, 2},              {"Nascimento", 647, 52, "Aniversario", 702, 33, 2},
        {"Endereço:", 5, 42, "Endereco", 52, 279, 18},      {"Bairro:", 337, 28, "Bairro", 372, 135, 18},
        {"Estado:", 513, 31, "Estado", 548, 93, 18},        {"CEP:", 647, 21, "Cep", 672, 63, 18},
        {"Cidade:", 5, 31, "Cidade", 42, 133, 34},          {"Email:", 179, 27, "Email", 208, 160, 34},
        {"Telefones", 370, 67, "FoneComercial", 458, 145, 34}, {"", 513, 72, "FoneResidencial", 590, 145, 34},
        {"Histórico:", 5, 39, "Historico", 46, 283, 49},    {"% Comissão:", 337, 51, "Percentual", 394, 45, 49},
        {"Valor Fixo:", 513, 45, "ValorFixo", 564, 41, 49}, {"Admissão:", 647, 24, "Admissao", 690, 60, 49},
    };
    // Slots follow the order of Pares, counted from 1: Percentual is the 14th pair and ValorFixo
    // the 15th, the two numbers used for the mask below. A pair inserted before them means
    // changing those numbers too.
    g->PoePares(Pares);
    // The commission rate and the fixed pay, with their two decimals.
    for (int i : {14, 15}) g->Db(i).mascara = QStringLiteral("#,##0.00");
    return g;
}
