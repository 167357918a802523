// The help page of the main window.
#include "kestrom/gui/help_page.h"

namespace kestrom {

// Builds the whole help text as one HTML string, the window's title as its heading and one long
// literal after it. The main window asks for it each time Help is chosen and passes it to the help
// viewer; nothing is cached and no state is read, so the text is the same whatever the window's
// settings. Figures and captions in it are plain words that do not follow the code: the 1 to 32
// base word files repeat the range of the spin box, the 20 most frequent words repeat
// kUnlistedShown, and both places have to change together.
QString helppage() {
  // The title goes in unescaped, so a < or & in kWindowTitle would be read as markup. The rest is
  // a raw string: quotes and backslashes stand as they are, line breaks count as spaces in HTML,
  // and the text must not hold a closing parenthesis followed directly by a double quote, which
  // would end the literal. Characters that HTML reserves are written as entities, so the mark <!>
  // has to be typed as &lt;!&gt; to show at all. Menu names, shortcuts and box captions quoted
  // here are those set in the main window's createmenus, createcontrols and createboxes.
  return QStringLiteral("<h2>") + kWindowTitle + QStringLiteral(R"(</h2>
<p>Kestrom profiles text files against numbered base word lists
(<tt>BASEWRD1.txt</tt>, <tt>BASEWRD2.txt</tt>, ...) kept in the <i>base word folder</i>, shown under
the options: the directory the program was started in, the one chosen with <b>File &gt; Base
Word Folder...</b>, or the folder of a list set chosen with <b>File &gt; List Set</b>; the choice is
kept for the next start. Started where there are no base word files (from the desktop menu, in the
home folder), it takes the default list set, <i>ngsl</i>, and says so in the <i>Progress</i> log; a
folder without <tt>BASEWRD1.txt</tt> is said there at once, and the line names the lists in use
once there are some. It writes a results
file with the tokens, types and families of the texts per list, the tables of ranges and the lists
themselves.</p>
<h3>Running</h3>
<ol>
<li><b>File &gt; Open</b> (Ctrl+O) adds text files to <i>Files to process</i>, in the order you
chose them; you may also drop files on the window. <b>Remove</b> (or the Delete key in the list)
takes out the files selected there, or the highlighted one, and <b>Clear</b> empties the list; a
run reads exactly the files the list shows. Typing in the list changes nothing.
<b>File &gt; Open Recent</b> offers the last eight texts opened (greyed when no longer there) and
<b>Clear Recent Files</b>. The Open and Save dialogs start in the folder of the texts opened
last.</li>
<li><b>File &gt; Save</b> (Ctrl+S) chooses the results file; its name gets the infix
<tt>_kestrom.</tt> and the extension <tt>.txt</tt>. <b>Process Files</b> without one (and
without <b>BatchFiles</b>) opens this dialog, proposing the results file beside the first text
(<tt>a.txt</tt> gives <tt>a_kestrom.txt</tt>); Cancel runs nothing.</li>
<li><b>Process Files</b> (Ctrl+R) runs. The <i>Progress</i> log shows what happens and is also written at the
top of the results file.</li>
</ol>
<h3>Options</h3>
<ul>
<li><b>Number of Baseword Files</b>: how many base word files to read (1 to 32).</li>
<li><b>Basewrd1 On</b>, <b>Basewrd2 On</b>, <b>Basewrd3 On</b>: read lists 1 to 3 (lists from 4 on
are always read). With all three off no list is read.</li>
<li><b>Forms</b>: write the lists of types found in each base list.</li>
<li><b>Write Numbers</b>: give every row of the lists its range, frequency and per-file counts.</li>
<li><b>List Others</b>: write the list of types found in no list.</li>
<li><b>Sort By Alpha</b>, <b>Sort by Freq</b>, <b>Sort by Range</b>: the order of the lists; with
none ticked, the order in which the words were met.</li>
<li><b>BatchFiles</b>: one results file per input file, named after it with the infix
<tt>_kestrom.</tt>.</li>
<li><b>Use Stop List</b>: choose a file of stop words (one a line); they are set apart. The file's
name shows under the box. A file that cannot be read leaves the box ticked without a list, and
Process Files refuses to run until another is chosen.</li>
<li><b>Update BaseWords</b>: add the counts seen in the texts to the base word files;
<b>Zero BaseWords</b> puts them in place of the old counts.</li>
<li><b>Mark Texts</b>: write each text again as <tt>.mrk</tt> with the number of its list after each
word (none for list 1, <tt>&lt;!&gt;</tt> for words in no list); <b>Overwrite Marked Texts</b>
replaces old copies without asking.</li>
<li><b>Supplementary lists</b>, beside the base word folder: <b>Choose...</b> picks one or more
lists of words that count as known without belonging to a numbered list: proper names, marginal
words (<i>oh</i>, <i>hmm</i>), abbreviations, your own. Each is a file in the base word file format
or one word a line, and its words form a category named after the file (<tt>names.txt</tt> gives
<i>names</i>). <b>Clear</b> runs without them. The choice is kept for the next start.</li>
<li><b>Count proper nouns as known</b> (on at first): a word in no list that is capitalised
wherever it occurs, and at least once inside a sentence, is taken as a proper noun and counts as
known. The results file still lists these words among those in no list. The choice is kept for
the next start.</li>
</ul>
<h3>File menu</h3>
<ul>
<li><b>List Set</b>: the list sets installed, by title and name, and the base word folder
(<i>Folder: ...</i>). A list set is a folder of numbered lists with a manifest, <tt>set.json</tt>,
that names them, its supplementary lists and its licence. Choosing one makes its folder the base
word folder, <b>Number of Baseword Files</b> its number of lists, and its supplementary lists the
ones in use (you may still clear them or choose others); the line under the options names the
set, its number of lists and its licence, and its tooltip the attribution. A set that cannot be
read says why in the <i>Progress</i> log and is not taken. <i>Folder: ...</i> goes back to the
folder chosen with <b>Base Word Folder...</b>, without the set's supplementary lists. Sets are
found in the folders of <tt>KESTROM_LISTS</tt> (separated by <tt>:</tt>), then in
<tt>share/kestrom/lists</tt> beside the program.</li>
<li><b>Base Word Folder...</b>: the folder the base word files, <tt>kestrom.txt</tt> and the
Move/Copy and headword files are read from and written to, in place of a list set.</li>
<li><b>Move/Copy Basewords</b>: move or copy families from one base word file to another by their
counts.</li>
<li><b>Make Head Word List</b>: append the headwords of a base word file to a word list.</li>
</ul>
<h3>Options menu</h3>
<ul>
<li><b>Results Encoding</b>: how the results files are written. <i>Automatic</i> writes UTF-8
when a text or base word file read was UTF-8 or UTF-16, else Windows-1252; the other two always
write the one they name. The choice is kept for the next start.</li>
<li><b>HTML report</b>: each run also writes an HTML report beside the results file
(<tt>x_kestrom.txt</tt> gives <tt>x_kestrom.html</tt>). The choice is kept for the next start.
Without it the window writes the report of each run in a private temporary folder of its own,
removed when the window closes, so that <b>Open HTML Report</b> always opens the last run's
report.</li>
</ul>
<h3>Results</h3>
<p>Under the controls, the figures of the last run. First its coverage, the share of the running
words known: with the proper nouns and the supplementary lists counted as known, then by the lists
alone, each with the lists that reach 95 % and 98 %. Coverage research counts proper nouns and
marginal words as known (Hirsh &amp; Nation 1992; Nation 2006), so the first figure is the one to
hold against those thresholds. Every share is rounded to the nearest tenth, as in the results
file; a coverage just under 95 % or 98 % has as many more decimals as it takes to stay under
(97.96, not 98.0), so a threshold shown reached is reached.</p>
<p>The summary gives per list its tokens and types with their shares, its families, and the share
lists 1 up to it make known (<i>Known %</i>) and cover alone (<i>Lists %</i>); then a row per
supplementary list, one for the proper nouns found, the words in none of them, and the Total. The
table under it gives each text its tokens, types, the share of each list, of the names, of the
supplementary lists and of the words in no list, its coverage with them known and the lists that
reach 95 % and 98 %. The chart has a bar per text and one for the whole run: each list in its
colour, the known words beyond the lists hatched, the words in no list last, with marks at 95 %
and 98 %; a bar's tooltip names its text in full. <i>Words in no list</i> gives the 20 most
frequent of them (proper nouns found left out) with their tokens and the number of texts they
occur in. A name too long for its room is shortened in the middle, and shown whole in its
tooltip. In a batch the view shows the last text's results. <b>Open Results File</b> and <b>Open HTML Report</b> open the
run's files in the programs the desktop chooses.</p>
<p>The same work can be done from a shell: run <tt>kestrom --help</tt>.</p>)");
}

}  // namespace kestrom
