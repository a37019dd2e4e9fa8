/*
 * Builds the assembly note wholly in its constructor: it loads the impmontagem model, opens the
 * detalhe rows the model prints and copies the fields of the nota into named components. The
 * object comes out ready to run, or the constructor throws. The dataset belongs to the object
 * because the model is bound to it by name and reads it while the report runs.
 */
#include "movement/telas/EstEntregaImpMontagem.h"

#include "core/Proceda.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/report/Modelo.h"

#include <stdexcept>

// DetTmp refers to the object that detTmp_ owns. Assigning detTmp_ inside this initializer works
// only because the header declares it first, so it is already constructed here.
TImpMontagem::TImpMontagem(const NotaMontagem& nota)
    : FormRelatorio(QStringLiteral("Controle de Montagem")),
      DetTmp(*(detTmp_ = std::make_unique<Consulta>(FormProceda ? &FormProceda->Tmp : nullptr, QStringLiteral("DetTmp")))) {
    IniciaModelosImpressao();
    QString erro;
    const QString arquivo = LocalizaModelo(QStringLiteral("impmontagem"), QString());
    Consulta* dados = detTmp_.get();
    // The model's dataset name resolves to this one in either letter case; another name gives
    // null.
    if (arquivo.isEmpty() ||
        !CarregaModelo(relatorio, arquivo,
                       [dados](const QString& n) { return n.compare(u"DetTmp", Qt::CaseInsensitive) == 0 ? dados : nullptr; },
                       {}, &erro))
        throw std::runtime_error("modelo da nota de montagem ausente: " + erro.toStdString());
    if (FormProceda) {
        if (!FormProceda->Tmp.conectado()) FormProceda->Tmp.conecta();
        AbreSql(DetTmp, FormProceda->Tmp,
                QStringLiteral("select codigo,detalhada,qtde,precovenda,vldesconto,total from detalhe order by codigo"));
    }
    if (Variaveis) c(QStringLiteral("Imagem")).imagem = Variaveis->LogoEmpresa;
    c(QStringLiteral("QrEmpresa")).texto = nota.empresa;
    c(QStringLiteral("QrNumero")).texto = nota.numero;
    c(QStringLiteral("QrNome")).texto = nota.nome;
    c(QStringLiteral("QrEndereco")).texto = nota.endereco;
    c(QStringLiteral("QrBairro")).texto = nota.bairro;
    c(QStringLiteral("QrCep")).texto = nota.cep;
    c(QStringLiteral("QrTelefones")).texto = nota.telefones;
    c(QStringLiteral("QrReferencia")).texto = nota.referencia;
    c(QStringLiteral("QrDataMontagem")).texto = nota.dataMontagem;
    c(QStringLiteral("QrMontador")).texto = nota.montador;
}

TImpMontagem::~TImpMontagem() { DetTmp.fecha(); }

ComponenteRelatorio& TImpMontagem::c(const QString& nome) {
    ComponenteRelatorio* x = relatorio.componente(nome);
    if (!x) throw std::out_of_range("componente ausente: " + nome.toStdString());
    return *x;
}
