/*
 * Holds two fixed sets of instruction screens, English and Spanish, and hands one set out by
 * language name. Each set is five strings, in the order general instructions and then sections 1
 * to 4. Each string is built by Lines() from a list of screen lines. kEnglish and kSpanish are
 * namespace-scope constants. BuildInstructions only chooses between them and never changes or
 * rebuilds them, so every caller gets the same text for the same language.
 */
#include "Instructions.h"

#include <QStringList>

#include <initializer_list>

namespace {

// Joins the given lines with CR LF between them and none after the last. For example, {u"A", u"",
// u"B"} gives "A\r\n\r\nB", where the empty entry shows as a blank line on screen. An empty list
// gives an empty string. Adjacent u"..." literals inside one element are concatenated by the
// compiler, so a paragraph written over several source lines is still one screen line, to be
// wrapped by the widget that shows it.
QString Lines(std::initializer_list<QStringView> lines)
{
    // The views refer to string literals; each one is copied into a QString here, so the result
    // owns its text and does not depend on the views.
    QStringList joined;
    // The list keeps the order the lines were written in, which is the order they appear on
    // screen.
    for (QStringView line : lines)
        joined << line.toString();
    // join() places the separator only between entries. This is what keeps every screen free of a
    // trailing line break, and a one-line screen free of any CR LF.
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
// The Spanish pages say what the English ones say, in the words of the
// Spanish item bank: the client reads them at the same screen, so they
// describe the same five answers, the arrow keys and Enter. One word for
// one thing ("respuesta", "oprima"), and the 30 days of the items.
const InstructionText kSpanish = {
    Lines({
        u"Instrucciones generales",
        u"",
        u"Este cuestionario le da al personal información que le ayudará a comprender su "
        u"situación y lo que usted necesita. Es importante que usted colabore y diga la verdad. ",
        u"",
        u"Conteste según su situación actual y cómo se siente ahora. Si hace falta, piense en los "
        u"últimos 30 días. El cuestionario tiene cuatro secciones; cada una comienza con sus "
        u"propias instrucciones. ",
        u"",
        u"Se le van a presentar varias preguntas. Lea cada oración con cuidado y escoja la "
        u"respuesta que mejor lo/la describe. ",
        u"",
        u"Use las flechas ↑ y ↓ para marcar su respuesta y luego oprima «Enter». La respuesta "
        u"marcada tiene un borde azul claro. Puede cambiar su respuesta con las flechas antes de "
        u"oprimir «Enter». Oprima la tecla «Tab» para oír la pregunta otra vez. ",
        u"",
        u"«El alcohol» o «la bebida» quiere decir cerveza, vino y otros licores. «Las drogas» "
        u"quiere decir marihuana (mota), cocaína (coca o perico), «crack» (piedra), anfetaminas, "
        u"barbitúricos y heroína.",
        u"",
        u"Si tiene alguna duda, pídale ayuda al encargado de la prueba. Cuando entienda estas "
        u"instrucciones, oprima «Enter» para comenzar.",
    }),
    Lines({
        u"Sección 1",
        u"",
        u"Califique las oraciones siguientes escogiendo la respuesta que mejor lo/la describe. ",
        u"",
        u"Sus respuestas son CIERTO, MAYORMENTE CIERTO, NO SÉ, MAYORMENTE FALSO y FALSO. ",
        u"",
        u"Ilumine la respuesta que usted escoja y luego oprima la tecla «Enter».",
        u"",
        u"Conteste cada oración según cómo se siente ahora. Si hace falta, piense en los "
        u"últimos 30 días. ",
        u"",
        u"     Oprima la tecla «Enter» para comenzar.",
    }),
    Lines({
        u"Sección 2",
        u"",
        u"Cada uno de los renglones siguientes tiene un par de palabras opuestas con las que "
        u"usted debe calificarse. Califíquese tal como es ahora. Por ejemplo, califíquese entre "
        u"CUIDADOSO y DESCUIDADO. ",
        u"",
        u"                               Muy seguido cuidadoso",
        u"                               Seguido cuidadoso",
        u"                               No sé",
        u"                               Seguido descuidado",
        u"                               Muy seguido descuidado",
        u"",
        u"Antes de calificarse, compare las dos palabras opuestas. Ilumine la respuesta que usted "
        u"escoja y luego oprima la tecla «Enter».",
        u"",
        u"     Oprima la tecla «Enter» para comenzar.",
    }),
    Lines({
        u"Sección 3",
        u"",
        u"Califique cada oración escogiendo la respuesta que mejor lo/la describe. Use la "
        u"escala de valores siguiente: ",
        u"",
        u"                                    Rara vez o nunca",
        u"                                    A veces",
        u"                                    Seguido",
        u"                                    Muy seguido",
        u"",
        u"Conteste cada oración según cómo es usted ahora. Ilumine la respuesta que usted escoja y "
        u"luego oprima la tecla «Enter».",
        u"",
        u"     Oprima la tecla «Enter» para comenzar.",
    }),
    Lines({
        u"Sección 4",
        u"",
        u"Las oraciones de esta sección tratan de usted o de su situación. Ilumine la respuesta "
        u"(1, 2, 3 o 4) que mejor lo/la describe y luego oprima la tecla «Enter». ",
        u"",
        u"     Oprima la tecla «Enter» para comenzar.",
    }),
};

} // namespace

// Chooses the instruction set by comparing the whole language name without regard to letter case.
InstructionText BuildInstructions(const QString& language)
{
    // Upper-casing makes "spanish", "Spanish" and "SPANISH" all select the Spanish set. Blanks
    // around the name are not removed, so " Spanish" gets the English set, as does "Español" or
    // any other name. The returned array is a copy, but QString is implicitly shared, so the five
    // texts are not duplicated in memory.
    return language.toUpper() == QLatin1String("SPANISH") ? kSpanish : kEnglish;
}
