#include "Instructions.h"

#include <QStringList>

#include <initializer_list>

namespace {

QString Lines(std::initializer_list<QStringView> lines)
{
    QStringList joined;
    for (QStringView line : lines)
        joined << line.toString();
    return joined.join(QStringLiteral("\r\n"));
}

// Every blank is part of the text, doubled ones and the indents of the
// scale lines included: the screens were laid out around them.
const InstructionText kEnglish = {
    Lines({
        u"General Instructions",
        u"",
        u"This inventory gives staff information that will help them to understand your situation "
        u"and needs. Your cooperation and truthfulness are important. ",
        u"",
        u"This inventory is to be answered in terms of your present situation and how you feel "
        u"now. If necessary, use the last month (30 days) as your reference. ",
        u"",
        u"A series of questions will be presented.  Read each statement carefully and choose the "
        u"answer that is accurate for you.  Once your answer is selected you should depress the "
        u"Down Arrow key to highlight the answer you selected and then press the Enter key.  An "
        u"answer is highlighted when it has light blue around it.",
        u"",
        u"You may use the Up and Down Arrow keys to change your answers, but be sure the answer "
        u"you selected is highlighted before you press the Enter key. You may also use the Tab key "
        u"to have the question repeated.",
        u"",
        u"Alcohol or drinking refers to beer, wine and other liquors.  Drugs refers to marijuana, "
        u"cocaine, crack, amphetamines, barbiturates and heroin.",
        u"",
        u"If you have any questions, ask the  testing supervisor for help.  When you understand "
        u"these instructions, you may begin. Press the Enter key to begin.",
    }),
    Lines({
        u"Section 1",
        u"",
        u"Rate the following statements by choosing the answer that is accurate for you. ",
        u"",
        u"Your choices are TRUE, MOSTLY TRUE, CAN'T DECIDE, MOSTLY FALSE and FALSE. ",
        u"",
        u"Highlight the answer you select, then press Enter.",
        u"",
        u"Answer each statement in terms of how you feel now. If necessary, use the last month or "
        u"30 days for your reference. ",
        u"",
        u"     Press Enter to begin.",
    }),
    Lines({
        u"Section 2",
        u"",
        u"Each of the following items consists of a pair of opposite terms that you are to rate "
        u"yourself on. Rate yourself as you are now. For example, rate yourself on CAREFUL and "
        u"CARELESS. ",
        u"",
        u"                               Very Often Careful",
        u"                               Often Careful",
        u"                               Can't Decide",
        u"                               Often Careless",
        u"                               Very Often Careless",
        u"",
        u"Before rating yourself, compare the opposite terms that you are to rate yourself on. "
        u"Highlight the answer you select, then press Enter.",
        u"",
        u"     Press Enter to begin.",
    }),
    Lines({
        u"Section 3",
        u"",
        u"Rate each statement by selecting the answer that describes you best. Use the following "
        u"rating scale. ",
        u"",
        u"                                    Rare or Never",
        u"                                    Sometimes",
        u"                                    Often",
        u"                                    Very Often",
        u"",
        u"Answer each statement as it applies to you now. Highlight the answer you select, then "
        u"press Enter.",
        u"",
        u"     Press Enter to begin.",
    }),
    Lines({
        u"Section 4",
        u"",
        u"The statements in this section describe you or your situation. Highlight the answer (1, "
        u"2, 3 or 4) that is accurate for you, then press Enter. ",
        u"",
        u"     Press Enter to begin.",
    }),
};
const InstructionText kSpanish = {
    Lines({
        u"Instrucciones",
        u"     El cuestionario informa a los funcionarios para que comprendan mejor su situación y "
        u"lo que le haga falta a usted. Importa que usted colabore y vaya con la verdad.",
        u"     Conteste el cuestionario según sus circunstancias actuales y cómo se sienta al "
        u"presente. Si hiciera falta, refiérase al mes pasado (los 30 días pasados). Este "
        u"cuestionario tiene cuatro secciones; cada sección comienza con sus propias "
        u"instrucciones.",
        u"     Se le van a presentar varias preguntas. Lea cada oración con cuidado y escoja la "
        u"contestación que más le acierte a usted. Una vez usted haya escogido su contestación, "
        u"debe usted apretar la tecla con la flecha Hacia Abajo para así iluminar la contestación "
        u"que usted ha escogido. Y luego apriete la tecla «Enter». La contestación se ilumina "
        u"cuando tiene color azul claro brillando alrededor de ella.",
        u"     Usted puede usar las flechas Hacia Arriba y Hacia Abajo en sus teclas para cambiar "
        u"las contestaciones. Pero asegúrese de que la contestación que usted escoja esté "
        u"iluminada antes de que usted apriete la tecla «Enter». Además, usted puede utilizar la "
        u"tecla «Tab» para que le repitan la pregunta.",
        u"     «El licor» o «la bebida» implica cerveza, vino u otros destilados. «Las drogas» "
        u"significa tanto las recetadas como las sancionadas, tales como: la marihuana (fuma o "
        u"mota), cocaína (coca o perico), «crack» (piedra), anfetaminas, barbitúricos y heroína.",
        u"     Si tuviera alguna duda, pregúntele al encargado de administrar la prueba para que "
        u"le ayude. Cuando entienda bien estas instrucciones, puede comenzar. Oprima la tecla "
        u"«Enter» para comenzar.",
    }),
    Lines({
        u"Sección 1",
        u"",
        u"Las oraciones de esta sección deben contestarse con «Cierto» o «Falso». Si la oración es "
        u"cierta, ilumine el área que dice «Cierto» y entonces apriete «Enter». Si la oración es "
        u"falsa, ilumine el  área que dice «Falso» y entonces apriete «Enter». Responda a cada "
        u"oración según se sienta en la actualidad. Si hiciera falta, refiérase al mes pasado o a "
        u"los 30 días pasados.Oprima la tecla «Enter» para comenzar.",
    }),
    Lines({
        u"Sección 2",
        u"",
        u"Cada uno de los renglones siguientes incluye un par de palabras opuestas bajo las cuales "
        u"debe usted calificarse. Evalúese tal como usted se sienta en la actualidad. Por ejemplo, "
        u"califíquese entre Cuidadoso y Descuidado.",
        u"     Cuidadoso - Descuidado",
        u"        1. Muy Seguido Cuidadoso",
        u"        2. Seguido Cuidadoso",
        u"        3. Indeciso",
        u"        4. Seguido Descuidado",
        u"        5. Muy Seguido Descuidado",
        u"Antes de calificarse a sí mismo, compare los extremos de las palabras opuestas bajo las "
        u"cuales se va a calificar. Si usted es cuidadoso muy seguido, escriba una X al lado del "
        u"1; si es cuidadoso seguido, escriba una X al lado del 2; si no puede decidirse entre "
        u"cuidadoso y descuidado, escriba una X al lado del 3. Por la misma partida, si usted es "
        u"descuidado seguido, escriba una X al lado del 4; y si es descuidado muy seguido, escriba "
        u"una X al lado del 5. Anote sus contestaciones en la hoja de respuestas. Escriba una sola "
        u"«X» por cada renglón o par de palabras opuestas.",
        u"Oprima la tecla «Enter» para comenzar.",
    }),
    Lines({
        u"Sección 3",
        u"",
        u"Escoja la respuesta que más le acierte a usted al presente. Ilumine la respuesta que "
        u"usted escoja en la pantalla y luego oprima la tecla «Enter». Use la escala de valores "
        u"siguiente:",
        u"",
        u"            1. Rara vez o nunca",
        u"            2. A veces",
        u"            3. Seguido",
        u"            4. Muy seguido",
    }),
    Lines({
        u"Sección 4",
        u"",
        u"Las oraciones de esta sección deben describir su persona o circunstancias. Ilumine el "
        u"número de la contestación que usted escoja y que más le acierte: 1, 2, 3 ó 4. Luego "
        u"oprima la tecla «Enter».",
    }),
};

} // namespace

InstructionText BuildInstructions(const QString& language)
{
    return language.toUpper() == QLatin1String("SPANISH") ? kSpanish : kEnglish;
}
