;;;   (push (make-instance 'fake-box :x X :y Y :width W :height H
(defun place-boxes (device)
(push (make-instance 'fake-box :x 650 :y 220 :color 'black :width 100 :height 40 :special nil :sides 4)
	(subs device))
  device)
(sgp :esc t
	:motor-initiation-time 0.5
	:min-fitts-time 0.1 )
