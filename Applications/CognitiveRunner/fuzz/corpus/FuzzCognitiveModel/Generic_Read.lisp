;;; Reading model of the interface-use simulation: the virtual user reads one line of words in
;;; order, attending to each word, encoding it and saying it to itself.
;;; Template: the cognitive model runner replaces line 16 (the words and where they stand),
;;; line 46 (the user's parameters) and line 65 (the word order and the goal), counting from 1.
;;; Every other line is copied unchanged, so keep them where they are.

(clear-all)

(defvar *reading-time* nil)

;;; The words of the text, placed at their screen positions in the experiment window, and the
;;; window itself. The generated block binds one variable per word and the window, then adds
;;; each word to the window; the line after it returns the window.
(defun present-words ()
  ;; the generated block opens a let* that the line after it closes
;;; @@ STIMULUS: replaced by the generated words @@
  window))

;;; Runs the model until it has read the last word and returns the time it took in seconds.
(defun do-experiment ()
  (reset)
  (setf *reading-time* nil)
  (let ((window (present-words)))
    (install-device window)
    (proc-display)
    (run 120)
    *reading-time*))

(define-model read-words-model

;;; The reading goal and the chain of words, one chunk per word naming the one after it.
(chunk-type read-words startWord endWord current state)
(chunk-type word-order first second isLastWordInLine)
(chunk-type word name)

;;; Chunks the word-order chunks and the goal refer to.
(add-dm (TRUE isa chunk) (FALSE isa chunk) (END isa chunk)
        (start isa chunk) (find isa chunk) (attend isa chunk) (encode isa chunk)
        (next isa chunk) (done isa chunk))

;;; Timing parameters: the architecture's defaults with the user's own values where the user
;;; model gives them. The generated block writes every row, one parameter and its value per
;;; line; where a name stands twice the first row holds the user's value.
;;; :esc switches on the subsymbolic parameters that some rows set.
(sgp :esc t :v nil :trace-detail low
;;; @@ PARAMETERS: replaced by the generated parameter rows @@
 )

;;; One production per step: find the leftmost word not yet read, attend to it, encode it and
;;; subvocalise it while the word order tells what comes next.
(p start-reading
   =goal> isa read-words state start startWord =w
==>
   =goal> state find current =w)

(p find-next-word
   =goal> isa read-words state find
==>
   +visual-location> isa visual-location :attended nil screen-x lowest
   =goal> state attend)

;;; The words in reading order (WORD_ID_k is the k-th word) and the reading goal; the generated
;;; block closes this add-dm.
(add-dm
;;; @@ WORD ORDER: replaced by the generated word-order chunks and the goal @@

(goal-focus goal)

(p attend-word
   =goal> isa read-words state attend
   =visual-location> isa visual-location
   ?visual> state free
==>
   +visual> isa move-attention screen-pos =visual-location
   =goal> state encode)

(p encode-word
   =goal> isa read-words state encode current =w
   =visual> isa text value =text
   ?vocal> preparation free
==>
   +vocal> isa subvocalize string =text
   +retrieval> isa word-order first =w
   =goal> state next)

(p next-word
   =goal> isa read-words state next current =w
   =retrieval> isa word-order first =w second =n isLastWordInLine FALSE
==>
   =goal> state find current =n)

(p last-word
   =goal> isa read-words state next current =w
   =retrieval> isa word-order first =w isLastWordInLine TRUE
   ?vocal> state free
==>
   !eval! (setf *reading-time* (mp-time))
   =goal> state done)
)
