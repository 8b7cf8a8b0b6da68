;;; template text (lis '("not" "these"))
(defun present-words ()
(let* ((lis '("Open" "the\"door" "now" ))
	(letter1 (nth 0 lis))
	(window (open-exp-window "HALVORA - Reading Cognitive Simulation")))

(add-text-to-exp-window :text letter1 :x 20 :y 110)
(add-text-to-exp-window :text letter2 :x 60 :y 110)
(add-text-to-exp-window :text letter3 :x 110 :y 110)  window))
(sgp :esc t
	:dat 0.07
	:ga 2
	:lf nil
	:syllable-rate 0.2 )
