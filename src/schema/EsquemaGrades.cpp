#include "schema/EsquemaGrades.h"

#include "core/Proceda.h"
#include "platform/db/Conexao.h"
#include "schema/Declaracao.h"
#include "schema/ExecutoresEsquema.h"

#include <stdexcept>

namespace {

const char* const Colunas_gradedesc1 =
        "Recno int, GradeDesc1 varchar(30)";

const char* const Colunas_gradedesc2 =
        "Recno int, GradeDesc2 varchar(30)";

const char* const Colunas_grade =
        "Recno int, id_estoque int, id_GradeDesc1 int, id_GradeDesc2 int, CodigoFornecedor varchar(22)";

const char* const Colunas_grademovimento =
        "Recno int, Empresa varchar(15), Numero varchar(20), Maquina varchar(2), Codigo varchar(11), "
        "id_vendadet varchar(20), id_grade int, tipo varchar(1), qtde double(10,4)";

const char* const Colunas_kit =
        "Recno int, KitCodigo varchar(10), CodigoProduto varchar(60), Kitqtde int, "
        "KitDoubleQtde double(16,4), TipoPreco varchar(30), Descricao varchar(30), Valor double(16,4), "
        "Empresa varchar(15), Sequencia varchar(10), imfast int, codimgtablet varchar(3), "
        "imgtablet longblob";

const char* const Colunas_seriecp =
        "Recno int, Empresa varchar(15), Numero varchar(20), Maquina varchar(2), Codigo varchar(11), "
        "CodigoBarra varchar(22), Contagem varchar(1)";

const char* const Colunas_serievn =
        "Recno int, Empresa varchar(15), Numero varchar(20), Maquina varchar(2), Codigo varchar(11), "
        "CodigoBarra varchar(22), Contagem varchar(1)";

const char* const Colunas_serie =
        "Recno int, Empresa varchar(15), Numero varchar(20), Maquina varchar(2), Codigo varchar(11), "
        "CodigoBarra varchar(22)";

const char* const Colunas_validade =
        "Recno int, Empresa varchar(15), Codigo varchar(11), NumeroSerie varchar(22), Lote varchar(10), "
        "Validade date, Saldo double(16,4)";

const char* const Colunas_saldohst =
        "Recno int, Codigo varchar(11), Descricao varchar(80), Empresa varchar(15), unidade varchar(3), "
        "Saldo double(16,4)";

const char* const Colunas_transfere =
        "Recno int, Codigo varchar(11), transfere char(1), Descricao varchar(80), "
        "CodigoFornecedor varchar(22), Unidade varchar(3), Fornecedor varchar(60), "
        "PrecoCusto double(16,4), minimoOrigem double(16,4), SaldoOrigem double(16,4), "
        "DisponivelOrigem double(16,4), minimoDestino double(16,4), SaldoDestino double(16,4), "
        "sugestao double(16,4), Peso double(16,4), QtdeRelacionada double(16,4)";

Conexao& Rede() { return FormProceda->ZelvarRede; }

DeclaracaoTabela Compartilhada(const char* tabela, const char* colunas, std::vector<IndiceDeclarado> indices = {}) {
    DeclaracaoTabela d;
    d.tabela = QString::fromUtf8(tabela);
    d.chave = d.tabela.toLower();
    d.tipo = QStringLiteral("rede");
    d.colunas = Colunas(QString::fromUtf8(colunas));
    d.indices = std::move(indices);
    return d;
}

IndiceDeclarado Indice(const char* nome, const char* colunas) {
    return {QString::fromUtf8(nome), QString::fromUtf8(colunas)};
}

std::vector<DeclaracaoTabela> Monta() {
    std::vector<DeclaracaoTabela> v;
    v.push_back(Compartilhada("GradeDesc1", Colunas_gradedesc1, {Indice("GradeDesc1", "GradeDesc1")}));
    v.push_back(Compartilhada("GradeDesc2", Colunas_gradedesc2, {Indice("GradeDesc2", "GradeDesc2")}));
    v.push_back(Compartilhada("Grade", Colunas_grade, {Indice("id_estoque", "id_estoque"), Indice("CodigoFornecedor", "CodigoFornecedor")}));
    {
        auto d = Compartilhada("grademovimento", Colunas_grademovimento, {Indice("id_venid_gra", "id_vendadet, id_grade")});
        // rows written before the document columns existed take them from their line
        d.reparos << QStringLiteral(
            "update grademovimento inner join vendadet on vendadet.recno=grademovimento.id_vendadet"
            " set grademovimento.empresa=vendadet.empresa,grademovimento.numero=vendadet.numero,"
            "grademovimento.maquina=vendadet.maquina,grademovimento.codigo=vendadet.codigo where grademovimento.numero is null");
        v.push_back(std::move(d));
    }
    {
        auto d = Compartilhada("kit", Colunas_kit, {Indice("kitcodigo", "KitCodigo"), Indice("kitcodigoemp", "KitCodigo, empresa")});
        d.reparos << QStringLiteral("update kit set KitDoubleQtde=KitQtde where KitDoubleQtde is null");
        v.push_back(std::move(d));
    }
    v.push_back(Compartilhada("seriecp", Colunas_seriecp, {Indice("empcodcp", "CodigoBarra, empresa")}));
    v.push_back(Compartilhada("serievn", Colunas_serievn, {Indice("empcodvn", "CodigoBarra, codigo, empresa")}));
    v.push_back(Compartilhada("serie", Colunas_serie, {Indice("empcodse", "codigo, empresa"), Indice("empcodbarse", "codigobarra, empresa")}));
    v.push_back(Compartilhada("Validade", Colunas_validade, {Indice("EmpNumeroCodigo", "Empresa, Codigo, Lote")}));
    v.push_back(Compartilhada("saldohst", Colunas_saldohst, {Indice("codigoEmp", "codigo, Empresa")}));
    v.push_back(Compartilhada("transfere", Colunas_transfere));
    return v;
}

const DeclaracaoTabela& Declaracao(const char* chave) {
    for (const auto& d : DeclaracoesGrades())
        if (d.chave == QLatin1String(chave)) return d;
    throw std::logic_error(chave);
}

} // namespace

const std::vector<DeclaracaoTabela>& DeclaracoesGrades() {
    static const std::vector<DeclaracaoTabela> v = Monta();
    return v;
}

void CriaGradeMovimento() {
    if (!FormProceda) return;
    if (ExisteTabelaBanco(Rede(), QStringLiteral("grademovimento")) && TabelaSemLinhas(Rede(), QStringLiteral("grademovimento")))
        ExecutaRedeSemJournal(QStringLiteral("drop table if exists grademovimento"));
    ExecutaDeclaracao(Declaracao("grademovimento"));
}

void CriaTransfere() {
    if (FormProceda) ExecutaDeclaracao(Declaracao("transfere"));
}

void RegistraEsquemaGrades() {
    for (const auto& d : DeclaracoesGrades()) {
        if (d.chave == u"grademovimento") RegistraFuncaoDeclaracao(d.chave, [] { CriaGradeMovimento(); });
        else RegistraDeclaracao(d);
    }
}
