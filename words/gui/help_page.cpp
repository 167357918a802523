// The help page of the main window.
#include "words/gui/help_page.h"

namespace words {

// Builds the help page as HTML: the window's title as its heading, then one raw string that opens
// by closing that heading. TForm1::Help1Click hands the result to the help window. The raw string
// ends at the first closing parenthesis followed directly by a double quote, so the text must not
// contain that pair. Captions, shortcuts and limits are written out as plain text and follow no
// constant: the 20 most frequent words repeat kShownWords in main_screen.cpp, and Ctrl+O, Ctrl+S
// and Ctrl+R repeat the TForm1 constructor. A change there has to be made here too.
QString helppage() {
  return QStringLiteral("<h2>") + kWindowTitle + QStringLiteral(R"(</h2>
<p>Counts how often each word occurs in one or more text files and writes a results file with
the number of tokens (running words) and types (different words), an alphabetical list and a
frequency list. Words are upper-cased, accented letters too, so <i>The</i>, <i>THE</i> and
<i>the</i> are one word, and so are <i>caf&eacute;</i> and <i>CAF&Eacute;</i>.</p>
<h3>Running</h3>
<ol>
<li><b>File &gt; Open</b> (Ctrl+O) adds text files to <i>Files to process</i>, in the order you
chose them; files dropped on the window are added too. Every Open adds to the files chosen
before; at most 64 files can be processed. <b>File &gt; Open Recent</b> offers the last eight
texts opened. The Open and Save dialogs start in the folder of the texts opened last.</li>
<li><b>File &gt; Save</b> (Ctrl+S) chooses the results file. Each <tt>.</tt> of its name becomes
<tt>_result.</tt> (unless the name holds <tt>_result.</tt> already), and it gets the extension
<tt>.txt</tt>, or <tt>.csv</tt> with <i>Results in CSV format</i>. You are asked before a file
that exists is chosen.</li>
<li><b>Process Files</b> (Ctrl+R) counts the words of every file and writes the results file. The window
takes no input until the run has finished.</li>
</ol>
<h3>The window</h3>
<ul>
<li><b>Files to process</b>: the full name of each file the run reads, and only those.
<b>Remove</b> (or the Delete key in the list) takes out the files selected there, or the
highlighted one, and <b>Clear</b> empties the list; either makes room for other files. Typing
here changes nothing; use File &gt; Open.</li>
<li><b>Progress</b>, the box on the right, shows the progress of a run: start time, memory in use,
the number of different words, and the lists being written.</li>
<li><b>File to save results in</b>: the name of the results file the run writes, shortened in the
middle when it is longer than its room, and whole in its tooltip.</li>
<li><b>Results in CSV format</b>: write the results file with commas between the fields, for a
spreadsheet; ticking or unticking it switches the extension of the chosen name between
<tt>.csv</tt> and <tt>.txt</tt>.</li>
<li><b>Sort</b>, <b>By Frequency</b>: write the frequency list (most frequent word first, with
rank and cumulative percent).</li>
<li><b>Sort</b>, <b>Alphabetically</b>: write the alphabetical list (word and count).</li>
<li><b>Most frequent words</b>: after a run, its tokens and types and its 20 most frequent
words with rank, count and share of all tokens in percent, whether or not the frequency list was
written.</li>
<li>The status bar at the bottom counts the words read while a file is read, and says when the
run has finished: its tokens, its types and the results file.</li>
</ul>
<h3>Words</h3>
<p>A word begins with a character that may start one and runs on through every character that
may continue one. Without further set-up the letters start words and hyphens and digits continue
them, so <i>well-known</i> is one word and <i>don't</i> gives DON and T. A file
<tt>talvik.txt</tt> in the directory the program was started in may set the class of each
character, one line each: the character, then its class (0 separator, 2 may start a word, any
other may only continue one). Words are cut after 40 characters.</p>
<h3>File menu</h3>
<ul>
<li><b>Open</b>, <b>Open Recent</b>, <b>Save</b>: as above.</li>
<li><b>Exit</b>: ends the program.</li>
</ul>
<h3>Options menu</h3>
<ul>
<li><b>Results Encoding</b>: how the results file is written. <i>Automatic</i> writes UTF-8 when
a text read was UTF-8 or UTF-16, else Windows-1252; the other two always write the one they name.
The choice is kept for the next start.</li>
</ul>
<p>The same work can be done from a shell: run <tt>words --help</tt>.</p>)");
}

}  // namespace words
